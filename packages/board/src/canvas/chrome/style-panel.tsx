// The style panel: the selection's stroke, fill, text, opacity, presentation order, connector, arrangement,
// export and actions; without a selection the board's background and grid.
import { createContext, memo, useContext, useEffect, useRef, useState, type ReactNode, type RefObject } from "react";
import { EDGE_MARKERS, markerOf, type MarkerId } from "../../connectors/markers.ts";
import { presetOf, RELATIONSHIP_PRESETS } from "../../connectors/presets.ts";
import { strokeInk } from "../../controller/ink.ts";
import type { AlignMode } from "../../scene/arrange.ts";
import { framesInPresentationOrder } from "../../scene/sections.ts";
import { DEFAULT_EDGE_STYLE, DEFAULT_ELEMENT_STYLE, DEFAULT_BACKGROUND } from "../../scene/style.ts";
import type { BoardElement, ElementStyle } from "../../scene/types.ts";
import { useBoard, useBoardMessages, type BoardContextValue } from "../context.tsx";
import { Icon } from "./icons.tsx";
import {
  BACKGROUND_PALETTE,
  FILL_PALETTE,
  sameColour,
  STROKE_PALETTE,
  STROKE_STYLES,
  STROKE_WIDTHS,
  TEXT_ALIGNMENTS,
  TEXT_SIZES,
  type Swatch,
} from "./palettes.ts";

export interface StylePanelProps {
  open: boolean;
  onClose: () => void;
}

const NO_FILL: ReadonlySet<BoardElement["type"]> = new Set(["text", "pen", "mindmap"]);
const TEXTUAL: ReadonlySet<BoardElement["type"]> = new Set(["text", "note", "rectangle", "ellipse", "diamond", "frame"]);
const EDGE_LABEL_LIMIT = 300;

export default function StylePanel({ open, onClose }: StylePanelProps) {
  const board = useBoard();
  const panelRef = useRef<HTMLElement>(null);

  // On closing, the focus goes back to where it was when the panel opened.
  useEffect(() => {
    if (!open) return;
    const before = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    return () => {
      if (panelRef.current?.contains(document.activeElement) || document.activeElement === document.body) {
        before?.focus({ preventScroll: true });
      }
    };
  }, [open]);

  if (!open) return null;
  return <PanelBody board={board} look={panelLook(board)} panelRef={panelRef} onClose={onClose} />;
}

/**
 * Everything the panel shows of the board, as one text: while elements are dragged only their positions
 * change, and the panel is left as it is.
 */
export function panelLook(board: BoardContextValue): string {
  const frameSelected = board.selectedElements.length === 1 && board.selectedElements[0]?.type === "frame";
  return JSON.stringify([
    board.readOnly,
    board.selection,
    board.selectedElements.map((element) => [element.type, element.style, element.locked]),
    board.selectedEdges.map((edge) => [edge.style, edge.label]),
    board.scene.background,
    board.showGrid,
    board.snapToGrid,
    board.snapActive,
    board.snapGrid,
    board.darkCanvas,
    frameSelected
      ? board.scene.elements.flatMap((element) =>
          element.type === "frame" ? [[element.id, element.x, element.y, element.label, element.presentationOrder]] : [],
        )
      : null,
  ]);
}

const PanelBoardContext = createContext<BoardContextValue | null>(null);

function usePanelBoard(): BoardContextValue {
  const board = useContext(PanelBoardContext);
  if (!board) throw new Error("usePanelBoard precisa ser usado dentro do painel de estilo.");
  return board;
}

interface PanelBodyProps {
  board: BoardContextValue;
  look: string;
  panelRef: RefObject<HTMLElement | null>;
  onClose: () => void;
}

const PanelBody = memo(
  function PanelBody({ board, panelRef, onClose }: PanelBodyProps) {
    const selected = board.selectedElements.length + board.selectedEdges.length;
    let body: ReactNode;
    if (board.readOnly) {
      body = selected > 0 ? <ReadOnlyPanel panelRef={panelRef} onClose={onClose} count={selected} /> : null;
    } else {
      body = <EditablePanel panelRef={panelRef} onClose={onClose} count={selected} />;
    }
    return <PanelBoardContext.Provider value={board}>{body}</PanelBoardContext.Provider>;
  },
  (before, after) => before.look === after.look && before.onClose === after.onClose,
);

function ReadOnlyPanel(props: PanelProps) {
  const messages = useBoardMessages();
  return (
    <aside ref={props.panelRef} className="vb-style-panel" aria-label="Seleção">
      <header className="vb-panel-header">
        <div>
          <strong>Seleção</strong>
          <span>{messages.selectionCountLabel(props.count)}</span>
        </div>
        <button type="button" className="vb-bar-button" aria-label={messages.exitPresentation} onClick={props.onClose}>
          <Icon name="close" />
        </button>
      </header>
      <ExportSection />
    </aside>
  );
}

interface PanelProps {
  panelRef: RefObject<HTMLElement | null>;
  onClose: () => void;
  count: number;
}

function currentStyle(
  elements: readonly BoardElement[],
  edgeStyle: Pick<ElementStyle, "stroke" | "strokeWidth" | "strokeStyle"> | undefined,
) {
  const first = elements[0];
  if (first) return first.style;
  if (edgeStyle) return { ...DEFAULT_ELEMENT_STYLE, ...edgeStyle };
  return DEFAULT_ELEMENT_STYLE;
}

function EditablePanel(props: PanelProps) {
  const board = usePanelBoard();
  const messages = useBoardMessages();
  const elements = board.selectedElements;
  const edge = board.selectedEdges[0];
  const style = currentStyle(elements, edge?.style);
  const dark = board.darkCanvas;
  const hasSelection = props.count > 0;
  const allMindMaps = elements.length > 0 && elements.every((element) => element.type === "mindmap");
  const frames = elements.length === 1 && elements[0]?.type === "frame" ? elements : [];
  const paint = (patch: Partial<ElementStyle>) => {
    board.updateSelectedStyle(patch);
    if (
      board.selectedEdges.length > 0 &&
      (patch.stroke !== undefined || patch.strokeWidth !== undefined || patch.strokeStyle !== undefined)
    ) {
      board.updateSelectedEdgeStyle(patch);
    }
  };
  return (
    <aside ref={props.panelRef} className="vb-style-panel" aria-label="Painel de estilo">
      <header className="vb-panel-header">
        <div>
          <strong>{hasSelection ? "Estilo" : "Quadro"}</strong>
          <span>
            {hasSelection ? `${props.count} ${props.count > 1 ? "selecionados" : "selecionado"}` : "Aparência do quadro"}
          </span>
        </div>
        <button type="button" className="vb-bar-button" aria-label="Fechar painel de estilo" onClick={props.onClose}>
          <Icon name="close" />
        </button>
      </header>
      {hasSelection ? (
        <>
          {!allMindMaps ? (
            <Section title={messages.strokeColor}>
              <Swatches
                palette={STROKE_PALETTE}
                current={style.stroke}
                name={(label) => `${messages.strokeColor}: ${label}`}
                shown={(colour) => strokeInk(colour, dark)}
                onPick={(stroke) => paint({ stroke })}
              />
              <div className="vb-choice-row">
                {STROKE_WIDTHS.map((width) => (
                  <Choice
                    key={width}
                    label={`${messages.strokeWidth}: ${width}px`}
                    pressed={style.strokeWidth === width}
                    onPick={() => paint({ strokeWidth: width })}
                  >
                    <span className="vb-width-line" style={{ height: width }} />
                  </Choice>
                ))}
              </div>
              <div className="vb-choice-row">
                {STROKE_STYLES.map((strokeStyle) => {
                  const label = { solid: messages.strokeSolid, dashed: messages.strokeDashed, dotted: messages.strokeDotted }[
                    strokeStyle
                  ];
                  return (
                    <Choice
                      key={strokeStyle}
                      label={label}
                      pressed={style.strokeStyle === strokeStyle}
                      onPick={() => paint({ strokeStyle })}
                    >
                      <span className={`vb-dash vb-dash-${strokeStyle}`} />
                    </Choice>
                  );
                })}
              </div>
            </Section>
          ) : null}
          {elements.some((element) => !NO_FILL.has(element.type)) ? (
            <Section title={messages.fillColor}>
              <Swatches
                palette={FILL_PALETTE}
                current={style.fill}
                name={(label, swatch) =>
                  swatch.colour === "transparent" ? messages.fillTransparent : `${messages.fillColor}: ${label}`
                }
                shown={(colour) => colour}
                onPick={(fill) => board.updateSelectedStyle({ fill })}
              />
            </Section>
          ) : null}
          {elements.some((element) => TEXTUAL.has(element.type)) ? (
            <Section title={messages.textStyle}>
              <div className="vb-choice-row">
                {TEXT_SIZES.map((size) => (
                  <Choice
                    key={size}
                    label={`${messages.textSize}: ${size}px`}
                    pressed={style.fontSize === size}
                    onPick={() => board.updateSelectedStyle({ fontSize: size })}
                  >
                    {size}
                  </Choice>
                ))}
              </div>
              <div className="vb-choice-row">
                {TEXT_ALIGNMENTS.map((textAlign) => {
                  const label = {
                    left: messages.textAlignLeft,
                    center: messages.textAlignCenter,
                    right: messages.textAlignRight,
                  }[textAlign];
                  return (
                    <Choice
                      key={textAlign}
                      label={label}
                      pressed={style.textAlign === textAlign}
                      onPick={() => board.updateSelectedStyle({ textAlign })}
                    >
                      {label}
                    </Choice>
                  );
                })}
              </div>
            </Section>
          ) : null}
          {elements.length > 0 ? (
            <Section title={messages.opacity}>
              <label className="vb-slider">
                <input
                  type="range"
                  min={20}
                  max={100}
                  step={5}
                  aria-label={messages.opacity}
                  value={Math.round(style.opacity * 100)}
                  onChange={(event) => board.updateSelectedStyle({ opacity: Number(event.currentTarget.value) / 100 })}
                />
                <span>{Math.round(style.opacity * 100)}%</span>
              </label>
            </Section>
          ) : null}
          {frames[0] ? <PresentationOrder frameId={frames[0].id} /> : null}
          {edge ? <ConnectorSection /> : null}
          {elements.length >= 2 ? <AlignSection count={elements.length} /> : null}
          <ExportSection />
          <Section title={messages.actionsSection}>
            <div className="vb-choice-column">
              {elements.length > 0 ? (
                <>
                  <button type="button" onClick={() => board.bringSelectionToFront()}>
                    {messages.bringToFront}
                  </button>
                  <button type="button" onClick={() => board.sendSelectionToBack()}>
                    {messages.sendToBack}
                  </button>
                  <button type="button" onClick={() => board.toggleSelectionLocked()}>
                    {elements.every((element) => element.locked) ? messages.unlock : messages.lock}
                  </button>
                </>
              ) : null}
              <button type="button" onClick={() => board.duplicateSelection()}>
                {messages.duplicate}
              </button>
              <button type="button" className="vb-danger" onClick={() => board.deleteSelection()}>
                {messages.deleteLabel}
              </button>
            </div>
          </Section>
        </>
      ) : (
        <>
          <Section title={messages.boardBackground}>
            <Swatches
              palette={BACKGROUND_PALETTE}
              current={board.scene.background}
              name={(label) => `${messages.boardBackground}: ${label}`}
              shown={(colour) => (colour === DEFAULT_BACKGROUND ? "var(--vb-canvas-default)" : colour)}
              onPick={(colour) => board.setBackground(colour)}
            />
          </Section>
          <Section title={messages.boardGrid}>
            <label className="vb-switch">
              <input
                type="checkbox"
                checked={board.showGrid}
                onChange={(event) => board.setShowGrid(event.currentTarget.checked)}
              />
              <span>{messages.showGrid}</span>
            </label>
            <label className={`vb-switch${board.snapActive ? " vb-active" : ""}`}>
              <input
                type="checkbox"
                checked={board.snapToGrid}
                onChange={(event) => board.setSnapToGrid(event.currentTarget.checked)}
              />
              <span>{messages.gridSnap}</span>
              <small>{`${board.snapGrid} px · ${messages.gridSnapHint}`}</small>
            </label>
          </Section>
          <p className="vb-panel-hint">{messages.styleEmptyHint}</p>
        </>
      )}
    </aside>
  );
}

function Section({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section className="vb-panel-section">
      <h3>{title}</h3>
      {children}
    </section>
  );
}

function Choice(props: { label: string; pressed: boolean; disabled?: boolean; onPick: () => void; children: ReactNode }) {
  return (
    <button
      type="button"
      className="vb-choice"
      aria-label={props.label}
      aria-pressed={props.pressed}
      disabled={props.disabled}
      onClick={props.onPick}
    >
      {props.children}
    </button>
  );
}

function Swatches(props: {
  palette: readonly Swatch[];
  current: string;
  name: (label: string, swatch: Swatch) => string;
  shown: (colour: string) => string;
  onPick: (colour: string) => void;
}) {
  const messages = useBoardMessages();
  return (
    <div className="vb-swatches">
      {props.palette.map((swatch) => (
        <button
          key={swatch.colour}
          type="button"
          className={`vb-swatch${swatch.colour === "transparent" ? " vb-swatch-none" : ""}`}
          aria-label={props.name(messages.colorLabels[swatch.name], swatch)}
          aria-pressed={sameColour(swatch.colour, props.current)}
          style={{ background: props.shown(swatch.colour) }}
          onClick={() => props.onPick(swatch.colour)}
        />
      ))}
    </div>
  );
}

function PresentationOrder({ frameId }: { frameId: string }) {
  const board = usePanelBoard();
  const messages = useBoardMessages();
  const frames = framesInPresentationOrder(board.scene.elements);
  const index = frames.findIndex((frame) => frame.id === frameId);
  const frame = frames[index];
  if (!frame) return null;
  const label = frame.label || messages.defaultSectionTitle;
  const explicit = frames.some((candidate) => candidate.presentationOrder !== undefined);
  return (
    <Section title={messages.presentationOrderSection}>
      <select
        aria-label={messages.presentationOrderSection}
        value={index}
        disabled={frames.length < 2}
        onChange={(event) => board.setFramePresentationOrder(frameId, Number(event.currentTarget.value))}
      >
        {frames.map((candidate, position) => (
          <option key={candidate.id} value={position}>
            {messages.slideProgress(position + 1, frames.length)}
          </option>
        ))}
      </select>
      <div className="vb-choice-row">
        <button type="button" disabled={index === 0} onClick={() => board.setFramePresentationOrder(frameId, index - 1)}>
          {messages.moveSectionEarlier(label)}
        </button>
        <button
          type="button"
          disabled={index === frames.length - 1}
          onClick={() => board.setFramePresentationOrder(frameId, index + 1)}
        >
          {messages.moveSectionLater(label)}
        </button>
      </div>
      {explicit ? (
        <button type="button" onClick={() => board.resetPresentationOrder()}>
          {messages.resetSectionOrder}
        </button>
      ) : null}
    </Section>
  );
}

/** A marker's label: the dictionary's where it has one, else the catalogue's pt-BR name. */
export function markerLabel(id: MarkerId, labels: Partial<Record<string, string>>, fallback: string): string {
  return labels[id] ?? fallback;
}

function ConnectorSection() {
  const board = usePanelBoard();
  const messages = useBoardMessages();
  const edge = board.selectedEdges[0];
  const [label, setLabel] = useState(edge?.label ?? "");
  useEffect(() => setLabel(edge?.label ?? ""), [edge?.id, edge?.label]);
  if (!edge) return null;
  const style = edge.style ?? DEFAULT_EDGE_STYLE;
  const preset = presetOf(style);
  const curves = [
    ["step", messages.curveElbow],
    ["bezier", messages.curveCurved],
    ["straight", messages.curveStraight],
  ] as const;
  const markerList = (end: "start" | "end", caption: string) => (
    <label className="vb-field">
      <span>{caption}</span>
      <select
        value={markerOf(style, end)}
        onChange={(event) => {
          const id = event.currentTarget.value as MarkerId;
          const on = id !== "none";
          board.updateSelectedEdgeStyle(
            end === "start"
              ? { startMarker: on, ...(on ? { startMarkerType: id } : {}) }
              : { endMarker: on, ...(on ? { endMarkerType: id } : {}) },
          );
        }}
      >
        {EDGE_MARKERS.map((marker) => (
          <option key={marker.id} value={marker.id}>
            {markerLabel(marker.id, messages.edgeMarkerLabels, marker.name)}
          </option>
        ))}
      </select>
    </label>
  );
  return (
    <Section title={messages.connectorSection}>
      <label className="vb-field">
        <span>{messages.shapeLabelAriaLabel}</span>
        <input
          type="text"
          maxLength={EDGE_LABEL_LIMIT}
          value={label}
          onChange={(event) => {
            const next = event.currentTarget.value.slice(0, EDGE_LABEL_LIMIT);
            setLabel(next);
            board.updateSelectedEdgeLabel(next);
          }}
        />
      </label>
      <div className="vb-choice-row" role="group" aria-label={messages.connectorCurve}>
        {curves.map(([curve, name]) => (
          <Choice
            key={curve}
            label={name}
            pressed={style.curve === curve}
            onPick={() => board.updateSelectedEdgeStyle({ curve })}
          >
            {name}
          </Choice>
        ))}
      </div>
      <div className="vb-choice-column" role="group" aria-label={messages.connectorPreset}>
        {RELATIONSHIP_PRESETS.map((entry) => (
          <button
            key={entry.id}
            type="button"
            className="vb-preset"
            aria-pressed={preset === entry.id}
            onClick={() => board.updateSelectedEdgeStyle(entry.patch)}
          >
            <strong>{messages.relationshipPresetLabels[entry.id]}</strong>
            <small>{messages.relationshipPresetDescriptions[entry.id]}</small>
          </button>
        ))}
      </div>
      {markerList("start", messages.connectorStartMarker)}
      {markerList("end", messages.connectorEndMarker)}
    </Section>
  );
}

export const ALIGN_MODES: readonly {
  mode: AlignMode;
  key: "alignLeft" | "alignCenterH" | "alignRight" | "alignTop" | "alignMiddleV" | "alignBottom";
}[] = [
  { mode: "left", key: "alignLeft" },
  { mode: "center", key: "alignCenterH" },
  { mode: "right", key: "alignRight" },
  { mode: "top", key: "alignTop" },
  { mode: "middle", key: "alignMiddleV" },
  { mode: "bottom", key: "alignBottom" },
];

function AlignSection({ count }: { count: number }) {
  const board = usePanelBoard();
  const messages = useBoardMessages();
  return (
    <Section title={messages.align}>
      <div className="vb-choice-row">
        {ALIGN_MODES.map(({ mode, key }) => (
          <button key={mode} type="button" className="vb-choice" onClick={() => board.alignSelection(mode)}>
            {messages[key]}
          </button>
        ))}
      </div>
      <h3>{messages.distribute}</h3>
      <div className="vb-choice-row">
        <button
          type="button"
          aria-label={messages.distributeH}
          disabled={count < 3}
          onClick={() => board.distributeSelection("horizontal")}
        >
          H
        </button>
        <button
          type="button"
          aria-label={messages.distributeV}
          disabled={count < 3}
          onClick={() => board.distributeSelection("vertical")}
        >
          V
        </button>
      </div>
    </Section>
  );
}

function ExportSection() {
  const board = usePanelBoard();
  const messages = useBoardMessages();
  const [format, setFormat] = useState<"png" | "svg">("png");
  const [background, setBackground] = useState<"board" | "light" | "dark">("board");
  const [scale, setScale] = useState<1 | 2>(2);
  const [busy, setBusy] = useState(false);
  const run = async () => {
    setBusy(true);
    try {
      await board.exportSelection(format, format === "png" ? { background, scale } : { background });
    } finally {
      setBusy(false);
    }
  };
  return (
    <Section title={messages.exportSection}>
      <div className="vb-choice-row" role="group" aria-label={messages.exportFormat}>
        {(["png", "svg"] as const).map((value) => (
          <Choice key={value} label={value.toUpperCase()} pressed={format === value} onPick={() => setFormat(value)}>
            {value.toUpperCase()}
          </Choice>
        ))}
      </div>
      <div className="vb-choice-row" role="group" aria-label={messages.exportBgBoard}>
        {(
          [
            ["board", messages.exportBgBoard],
            ["light", messages.exportBgLight],
            ["dark", messages.exportBgDark],
          ] as const
        ).map(([value, name]) => (
          <Choice key={value} label={name} pressed={background === value} onPick={() => setBackground(value)}>
            {name}
          </Choice>
        ))}
      </div>
      {format === "png" ? (
        <div className="vb-choice-row" role="group" aria-label={messages.exportResolution}>
          {([1, 2] as const).map((value) => (
            <Choice key={value} label={`${value}×`} pressed={scale === value} onPick={() => setScale(value)}>
              {`${value}×`}
            </Choice>
          ))}
        </div>
      ) : null}
      <button type="button" className="vb-primary" disabled={busy} onClick={() => void run()}>
        {busy ? messages.exporting : messages.exportAction}
      </button>
    </Section>
  );
}
