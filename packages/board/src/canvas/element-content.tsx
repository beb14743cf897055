// An element's drawing, inside its box: shapes, text and notes, sections, images, cards, mind maps and custom
// elements, with the text fields that edit them. The canvas wraps it with its handles and resizer; the read-only
// board places it on its own.
import {
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type CSSProperties,
  type KeyboardEvent,
  type ReactNode,
} from "react";
import { DEFAULT_INK, LIGHT_INK, isDarkColour, strokeInk, textInk } from "../controller/ink.ts";
import { layoutMindMap } from "../mindmap/layout.ts";
import type { MindMapData } from "../mindmap/types.ts";
import { pathToText } from "../shapes/path.ts";
import { shapeGeometry } from "../shapes/geometry.ts";
import type {
  BoardElement,
  CardElement,
  CustomElement,
  FrameElement,
  ImageElement,
  PenElement,
  ShapeElement,
  StrokeStyle,
} from "../scene/types.ts";
import { useBoardElementContext, useBoardLevels, useBoardMessages, type BoardElementContextValue } from "./context.tsx";
import { freehandPath } from "../scene/freehand.ts";
import { MindMapView } from "./mind-map-view.tsx";

const NOTE_PLACEHOLDER = "Escreva uma nota...";

const SVG_DASH: Record<StrokeStyle, string | undefined> = { solid: undefined, dashed: "10 6", dotted: "1 6" };

/** A text field that edits one element's text and ends or cancels the edit by its keys. */
function TextEditor(props: {
  value: string;
  multiline: boolean;
  label: string;
  placeholder?: string;
  style: CSSProperties;
  onInput: (value: string) => void;
  element: BoardElementContextValue;
}) {
  const { element } = props;
  const field = useRef<HTMLInputElement & HTMLTextAreaElement>(null);
  // What was typed before the field took the keyboard joins the text, the caret after it.
  const caretToEnd = useRef(false);
  useLayoutEffect(() => {
    const typed = element.editingId === null ? "" : element.takeTypedAhead(element.editingId);
    if (typed === "") return;
    caretToEnd.current = true;
    props.onInput(props.value + typed);
    // Once, for the edit this field was opened for.
  }, []);
  useLayoutEffect(() => {
    if (!caretToEnd.current || !field.current) return;
    caretToEnd.current = false;
    const end = field.current.value.length;
    field.current.setSelectionRange(end, end);
  }, [props.value]);
  const keys = (event: KeyboardEvent<HTMLElement>) => {
    // The keyboard goes back to the board when the field closes, so its shortcuts keep working.
    const board = event.currentTarget.closest<HTMLElement>(".vb-board");
    if (event.key === "Escape") {
      // The field is the innermost open thing: it takes Escape, and the board leaves it alone.
      event.preventDefault();
      event.stopPropagation();
      element.cancelEdit();
      board?.focus({ preventScroll: true });
    } else if (event.key === "Enter" && (!props.multiline || event.ctrlKey || event.metaKey)) {
      event.preventDefault();
      element.endEdit();
      board?.focus({ preventScroll: true });
    }
  };
  const common = {
    ref: field,
    autoFocus: true,
    "aria-label": props.label,
    className: "vb-editor nodrag nopan nowheel",
    style: props.style,
    value: props.value,
    placeholder: props.placeholder,
    onKeyDown: keys,
    onBlur: () => element.endEdit(),
    onFocus: (event: { currentTarget: HTMLInputElement | HTMLTextAreaElement }) => event.currentTarget.select(),
  };
  return props.multiline ? (
    <textarea {...common} onChange={(event) => props.onInput(event.currentTarget.value)} />
  ) : (
    <input {...common} onChange={(event) => props.onInput(event.currentTarget.value)} />
  );
}

function textStyle(element: BoardElement, colour: string): CSSProperties {
  return {
    color: colour,
    fontFamily: element.style.fontFamily,
    fontSize: element.style.fontSize,
    textAlign: element.style.textAlign,
  };
}

function TextBody(props: { element: Extract<BoardElement, { type: "text" | "note" }>; dark: boolean; editing: boolean }) {
  const ctx = useBoardElementContext();
  const messages = useBoardMessages();
  const { element } = props;
  const note = element.type === "note";
  const fill = note ? element.style.fill : "transparent";
  const style = textStyle(element, textInk(element.style.stroke, fill, props.dark));
  const placeholder = note ? NOTE_PLACEHOLDER : messages.elementTypeLabels.text;
  const body = props.editing ? (
    <TextEditor
      multiline
      value={element.text}
      label={note ? messages.noteTextAriaLabel : messages.boardTextAriaLabel}
      placeholder={placeholder}
      style={style}
      element={ctx}
      onInput={(text) => ctx.updateElementLive(element.id, { text })}
    />
  ) : (
    <div className={`vb-text${element.text ? "" : " vb-placeholder"}`} style={style}>
      {element.text || placeholder}
    </div>
  );
  if (!note) return body;
  return (
    <div className="vb-note-paper" style={{ background: fill, borderRadius: element.style.borderRadius }}>
      {body}
    </div>
  );
}

function shapeLabelColour(element: ShapeElement, dark: boolean): string {
  if (element.shape && dark) {
    // The drawing is shown inverted on a dark canvas, so a light fill looks dark under its label.
    const fill = element.style.fill === "transparent" ? "#ffffff" : element.style.fill;
    return isDarkColour(fill) ? DEFAULT_INK : LIGHT_INK;
  }
  return textInk(DEFAULT_INK, element.style.fill, dark);
}

function ShapeLabel(props: { element: ShapeElement; dark: boolean; editing: boolean; below: boolean; colour: string }) {
  const ctx = useBoardElementContext();
  const messages = useBoardMessages();
  const { element } = props;
  const style = textStyle(element, props.colour);
  if (props.editing) {
    return (
      <TextEditor
        multiline={false}
        value={element.label}
        label={messages.shapeLabelAriaLabel}
        style={style}
        element={ctx}
        onInput={(label) => ctx.updateElementLive(element.id, { label })}
      />
    );
  }
  if (!element.label) return null;
  return (
    <div className={props.below ? "vb-shape-label vb-below" : "vb-shape-label"} style={style}>
      {element.label}
    </div>
  );
}

function ShapeBody(props: { element: ShapeElement; dark: boolean; editing: boolean }) {
  const { element, dark } = props;
  const { width, height, style } = element;
  const geometry = useMemo(
    () => (element.shape ? shapeGeometry(element.shape, width, height, { inset: style.strokeWidth / 2 }) : undefined),
    [element.shape, width, height, style.strokeWidth],
  );
  const stroke = strokeInk(style.stroke, dark);
  const fill = style.fill === "transparent" ? "none" : style.fill;
  if (geometry) {
    const label = geometry.label;
    const colour = label.placement === "below" ? textInk(DEFAULT_INK, "transparent", dark) : shapeLabelColour(element, dark);
    const padding: CSSProperties = { padding: label.padding, paddingTop: label.paddingTop ?? label.padding };
    const align: Record<string, CSSProperties> = {
      center: { justifyContent: "center" },
      "top-left": { justifyContent: "flex-start", textAlign: "left" },
      "top-center": { justifyContent: "flex-start", textAlign: "center" },
      "bottom-center": { justifyContent: "flex-end", textAlign: "center" },
    };
    return (
      <>
        <svg
          className={dark ? "vb-shape vb-inverted" : "vb-shape"}
          viewBox={`0 0 ${width} ${height}`}
          preserveAspectRatio="none"
          width="100%"
          height="100%"
        >
          {geometry.paths.map((path, i) => (
            <path
              key={i}
              d={pathToText(path.commands)}
              fill={path.fill === "style" ? fill : path.fill === "stroke" ? style.stroke : "none"}
              stroke={path.stroke ? style.stroke : "none"}
              strokeWidth={style.strokeWidth}
              strokeDasharray={path.dash && style.strokeStyle === "solid" ? "5 4" : SVG_DASH[style.strokeStyle]}
              strokeLinecap="round"
              strokeLinejoin="round"
              vectorEffect="non-scaling-stroke"
            />
          ))}
        </svg>
        <div
          className={`vb-label-box${label.placement === "below" ? " vb-label-below" : ""}${label.underline ? " vb-underline" : ""}`}
          style={{ ...padding, ...align[label.align] }}
        >
          <ShapeLabel element={element} dark={dark} editing={props.editing} below={label.placement === "below"} colour={colour} />
        </div>
      </>
    );
  }
  const colour = shapeLabelColour(element, dark);
  if (element.type === "diamond") {
    const s = style.strokeWidth / 2;
    return (
      <>
        <svg className="vb-shape" viewBox={`0 0 ${width} ${height}`} preserveAspectRatio="none" width="100%" height="100%">
          <polygon
            points={`${width / 2},${s} ${width - s},${height / 2} ${width / 2},${height - s} ${s},${height / 2}`}
            fill={fill}
            stroke={stroke}
            strokeWidth={style.strokeWidth}
            strokeDasharray={SVG_DASH[style.strokeStyle]}
            strokeLinejoin="round"
          />
        </svg>
        <div className="vb-label-box">
          <ShapeLabel element={element} dark={dark} editing={props.editing} below={false} colour={colour} />
        </div>
      </>
    );
  }
  return (
    <div
      className="vb-box vb-label-box"
      style={{
        background: style.fill,
        border: `${style.strokeWidth}px ${style.strokeStyle} ${stroke}`,
        borderRadius: element.type === "ellipse" ? "50%" : style.borderRadius,
      }}
    >
      <ShapeLabel element={element} dark={dark} editing={props.editing} below={false} colour={colour} />
    </div>
  );
}

function PenBody(props: { element: PenElement; dark: boolean }) {
  const { element } = props;
  const path = useMemo(
    () => freehandPath(element.points, element.style.strokeWidth),
    [element.points, element.style.strokeWidth],
  );
  return (
    <svg viewBox={`0 0 ${element.width} ${element.height}`} preserveAspectRatio="none" width="100%" height="100%">
      <path d={path} fill={strokeInk(element.style.stroke, props.dark)} />
    </svg>
  );
}

function FrameBody(props: { element: FrameElement; dark: boolean; editing: boolean; target: boolean }) {
  const ctx = useBoardElementContext();
  const messages = useBoardMessages();
  const { element, dark } = props;
  const { style } = element;
  const white = style.fill.toLowerCase() === "#ffffff";
  const background = white ? (dark ? "rgba(255, 255, 255, 0.045)" : "rgba(255, 255, 255, 0.72)") : style.fill;
  const border = dark && style.stroke.toLowerCase() === "#ded6f8" ? "#403752" : strokeInk(style.stroke, dark);
  const labelStyle = { ...textStyle(element, dark ? LIGHT_INK : DEFAULT_INK), textAlign: "left" as const };
  return (
    <div
      className={`vb-frame${props.target ? " vb-section-target" : ""}`}
      data-section-target={props.target || undefined}
      style={{ background, border: `${style.strokeWidth}px ${style.strokeStyle} ${border}`, borderRadius: style.borderRadius }}
    >
      <div className="vb-frame-label">
        {props.editing ? (
          <TextEditor
            multiline={false}
            value={element.label}
            label={messages.sectionTitleAriaLabel}
            placeholder={messages.defaultSectionTitle}
            style={labelStyle}
            element={ctx}
            onInput={(label) => ctx.updateElementLive(element.id, { label })}
          />
        ) : (
          <span style={labelStyle}>{element.label || messages.defaultSectionTitle}</span>
        )}
      </div>
    </div>
  );
}

type ImageState = { assetId: string; src: string | null; failed: boolean };

function ImageBody(props: { element: ImageElement; dark: boolean }) {
  const { element, dark } = props;
  const ctx = useBoardElementContext();
  const messages = useBoardMessages();
  const [resolved, setResolved] = useState<ImageState | null>(null);
  const resolver = useRef(ctx.resolveImage);
  resolver.current = ctx.resolveImage;
  const assetId = element.assetId;
  useEffect(() => {
    if (!assetId) return;
    let live = true;
    const resolve = resolver.current;
    if (!resolve) {
      setResolved({ assetId, src: null, failed: true });
      return;
    }
    resolve(assetId, { variant: "thumbnail" }).then(
      (src) => live && setResolved({ assetId, src, failed: !src }),
      () => live && setResolved({ assetId, src: null, failed: true }),
    );
    return () => {
      live = false;
    };
    // Resolved once per asset id: a failure is not retried until the id changes.
  }, [assetId]);
  const current = resolved && resolved.assetId === assetId ? resolved : null;
  const src = assetId ? current?.src : element.src;
  const caption = element.caption?.trim();
  let content: ReactNode;
  if (src) content = <img src={src} alt={element.alt} draggable={false} />;
  else if (assetId && !current) content = <div className="vb-image-placeholder">{messages.loadingImage}</div>;
  else content = <div className="vb-image-placeholder">{messages.imageUnavailable}</div>;
  return (
    <figure
      className="vb-image"
      style={{ borderColor: strokeInk(element.style.stroke, dark), borderRadius: element.style.borderRadius }}
    >
      {content}
      {caption ? <figcaption>{caption}</figcaption> : null}
    </figure>
  );
}

function CardBody(props: { element: CardElement; dark: boolean; selected: boolean }) {
  const ctx = useBoardElementContext();
  const messages = useBoardMessages();
  const levels = useBoardLevels();
  const { element, dark } = props;
  if (ctx.renderCard) {
    return (
      <>
        {ctx.renderCard({
          element,
          selected: props.selected,
          readOnly: ctx.readOnly,
          lod: levels.zoom,
          update: (patch) => ctx.updateCardData(element.id, patch),
        })}
      </>
    );
  }
  const stroke = element.style.stroke.toLowerCase();
  return (
    <div className="vb-card" style={stroke === "#e3dcf2" ? undefined : { borderColor: strokeInk(element.style.stroke, dark) }}>
      <div className="vb-card-badge">{messages.cardBadge}</div>
      <div className="vb-card-title">{element.title || messages.cardDefaultTitle}</div>
      {element.body ? <div className="vb-card-body">{element.body}</div> : null}
    </div>
  );
}

function MindMapBody(props: { element: Extract<BoardElement, { type: "mindmap" }>; dark: boolean }) {
  const ctx = useBoardElementContext();
  const messages = useBoardMessages();
  const { element } = props;
  const change = (data: MindMapData) => {
    const layout = layoutMindMap(data.root, { orientation: data.orientation });
    ctx.updateCardData(element.id, {
      mindMapData: data,
      width: Math.max(element.width, layout.width),
      height: Math.max(element.height, layout.height),
    });
  };
  return (
    <MindMapView
      data={element.data}
      onChange={ctx.readOnly ? undefined : change}
      readOnly={ctx.readOnly}
      variant="board"
      dark={props.dark}
      messages={messages.mindmap}
      ariaLabel={messages.mindMapBoardAriaLabel}
    />
  );
}

function CustomBody(props: { element: CustomElement; dark: boolean; selected: boolean }) {
  const ctx = useBoardElementContext();
  const messages = useBoardMessages();
  const levels = useBoardLevels();
  const { element, dark } = props;
  const definition = ctx.elementTypes.find((entry) => entry.type === element.customType);
  const View = definition?.component;
  if (definition && View && element.schemaVersion <= definition.schemaVersion) {
    return (
      <View
        element={element}
        selected={props.selected}
        readOnly={ctx.readOnly}
        darkCanvas={dark}
        lod={levels.zoom}
        update={(patch) => ctx.updateCardData(element.id, patch)}
        onEditRequest={ctx.canRequestElementEdit ? () => ctx.requestElementEdit(element.id) : undefined}
      />
    );
  }
  const name = definition?.name;
  const state = !definition ? "unknown" : element.schemaVersion > definition.schemaVersion ? "future" : "supported";
  const subtitle =
    state === "future"
      ? `${name} · versão ${element.schemaVersion} preservada (suporte até ${definition?.schemaVersion})`
      : state === "supported"
        ? `${name} · tipo ${element.customType}`
        : `Tipo preservado · ${element.customType}`;
  return (
    <div
      className="vb-custom"
      data-extension-state={state}
      data-schema-version={element.schemaVersion}
      style={{ borderColor: strokeInk(element.style.stroke, dark) }}
    >
      <svg className="vb-puzzle" viewBox="0 0 24 24" aria-hidden="true">
        <path d="M10 3h4v3a2 2 0 1 0 4 0V3h3v7h-3a2 2 0 1 0 0 4h3v7h-7v-3a2 2 0 1 0-4 0v3H3v-7h3a2 2 0 1 0 0-4H3V3h7z" />
      </svg>
      <div className="vb-custom-title">{element.label || name || messages.extensionUnavailable}</div>
      <div className="vb-custom-subtitle">{subtitle}</div>
    </div>
  );
}

export function ElementContent(props: {
  element: BoardElement;
  dark: boolean;
  editing: boolean;
  selected: boolean;
  target: boolean;
}) {
  const { element, dark, editing, selected } = props;
  switch (element.type) {
    case "text":
    case "note":
      return <TextBody element={element} dark={dark} editing={editing} />;
    case "rectangle":
    case "ellipse":
    case "diamond":
      return <ShapeBody element={element} dark={dark} editing={editing} />;
    case "pen":
      return <PenBody element={element} dark={dark} />;
    case "frame":
      return <FrameBody element={element} dark={dark} editing={editing} target={props.target} />;
    case "image":
      return <ImageBody element={element} dark={dark} />;
    case "card":
      return <CardBody element={element} dark={dark} selected={selected} />;
    case "mindmap":
      return <MindMapBody element={element} dark={dark} />;
    case "custom":
      return <CustomBody element={element} dark={dark} selected={selected} />;
  }
}

/** The badge of a locked element, at its top right corner. */
export function LockBadge(props: { label: string }) {
  return (
    <span className="vb-lock" title={props.label} aria-label={props.label}>
      <svg viewBox="0 0 16 16" aria-hidden="true">
        <path d="M4 7V5a4 4 0 1 1 8 0v2h1v8H3V7zm2 0h4V5a2 2 0 1 0-4 0z" />
      </svg>
    </span>
  );
}
