import type { BoardScene, Rect } from "@vindra/board";
import type { ResolveSvgImage } from "@vindra/board/export";
import { useEffect, useMemo, useState, type ReactNode } from "react";
import { Button, cn, loadAssetDataUrl, useTheme, useTranslate } from "../outside";
import { WORKSPACE_BOARD_TYPES } from "../screen/registry";
import { CHANGE_STYLES, outlineMarks, placement, previewViewBox, type OutlineMark } from "./preview-geometry";
import { CHANGE_LABELS, SCENE_CHANGES, type SceneDifferenceItem } from "./scene-diff";

type Mode = "sides" | "overlay";

type Render =
  | { status: "rendering" }
  | { status: "empty" }
  | { status: "failed" }
  | { status: "ready"; url: string; bounds: Rect; placeholders: readonly string[] };

/**
 * A scene drawn as an SVG picture by the board's own export, shown through an object address (never as markup).
 * A render whose inputs changed before it finished is dropped.
 */
function useSceneRender(scene: BoardScene, transparent: boolean, workspaceId: string, attempt: number, enabled = true): Render {
  const { resolvedTheme } = useTheme();
  const [render, setRender] = useState<Render>({ status: "rendering" });
  useEffect(() => {
    if (!enabled) return;
    if (scene.elements.length === 0) {
      setRender({ status: "empty" });
      return;
    }
    let live = true;
    let url: string | null = null;
    setRender({ status: "rendering" });
    const resolveImage: ResolveSvgImage = ({ assetId }) =>
      assetId ? loadAssetDataUrl(workspaceId, assetId).catch(() => null) : null;
    import("@vindra/board/export")
      .then(({ renderSvg }) =>
        renderSvg(scene, {
          padding: 56,
          theme: resolvedTheme,
          registry: WORKSPACE_BOARD_TYPES,
          transparent,
          missingImages: "placeholder",
          resolveImage,
        }),
      )
      .then(
        (picture) => {
          if (!live) return;
          url = URL.createObjectURL(new Blob([picture.svg], { type: "image/svg+xml" }));
          setRender({ status: "ready", url, bounds: picture.bounds, placeholders: picture.placeholders });
        },
        () => {
          if (live) setRender({ status: "failed" });
        },
      );
    return () => {
      live = false;
      if (url) URL.revokeObjectURL(url);
    };
  }, [scene, transparent, workspaceId, resolvedTheme, attempt, enabled]);
  return render;
}

export interface VisualPreviewProps {
  older: BoardScene;
  newer: BoardScene;
  items: readonly SceneDifferenceItem[];
  olderLabel: string;
  newerLabel: string;
  workspaceId: string;
}

/** Both scenes side by side or one over the other, each changed item outlined in the colour of its first change. */
export function VisualPreview({ older, newer, items, olderLabel, newerLabel, workspaceId }: VisualPreviewProps) {
  const tr = useTranslate();
  const [mode, setMode] = useState<Mode>("sides");
  const [overlaid, setOverlaid] = useState(false);
  const [attempt, setAttempt] = useState(0);
  const view = useMemo(() => previewViewBox(older, newer), [older, newer]);
  // Each scene is drawn once per theme; the overlay reuses the older one and draws the newer on no background.
  const olderRender = useSceneRender(older, false, workspaceId, attempt);
  const newerOpaque = useSceneRender(newer, false, workspaceId, attempt);
  const newerClear = useSceneRender(newer, true, workspaceId, attempt, overlaid);
  const newerRender = mode === "overlay" ? newerClear : newerOpaque;
  const present = SCENE_CHANGES.filter((change) => items.some((item) => item.changes[0] === change));
  const unavailable = new Set([
    ...(olderRender.status === "ready" ? olderRender.placeholders : []),
    ...(newerRender.status === "ready" ? newerRender.placeholders : []),
  ]).size;
  const retry = () => setAttempt((n) => n + 1);

  return (
    <section className="grid gap-2" aria-label={tr("Preview visual das diferenças")}>
      <div className="flex flex-wrap items-center gap-2">
        <div role="group" aria-label={tr("Modo do preview visual")} className="flex gap-1">
          {(
            [
              ["sides", tr("Lado a lado")],
              ["overlay", tr("Sobreposição")],
            ] as const
          ).map(([value, label]) => (
            <Button
              key={value}
              size="sm"
              variant={mode === value ? "secondary" : "ghost"}
              aria-pressed={mode === value}
              onClick={() => {
                setMode(value);
                if (value === "overlay") setOverlaid(true);
              }}
            >
              {label}
            </Button>
          ))}
        </div>
        <ul aria-label={tr("Legenda das diferenças")} className="flex flex-wrap gap-3 text-xs">
          {present.map((change) => (
            <li key={change} className="flex items-center gap-1">
              <span aria-hidden="true" className="font-bold" style={{ color: CHANGE_STYLES[change].colour }}>
                {CHANGE_STYLES[change].symbol}
              </span>
              {tr(CHANGE_LABELS[change])}
            </li>
          ))}
        </ul>
      </div>
      {view === null ? (
        <p className="text-muted-foreground">{tr("As duas gerações estão com o quadro vazio.")}</p>
      ) : mode === "sides" ? (
        <div className="grid gap-3 min-[560px]:grid-cols-2">
          <Figure caption={olderLabel}>
            <Stage
              view={view}
              label={tr("Preview da {{value1}}", { value1: olderLabel })}
              onRetry={retry}
              layers={[{ render: olderRender, marks: outlineMarks("older", older, items, view) }]}
            />
          </Figure>
          <Figure caption={newerLabel}>
            <Stage
              view={view}
              label={tr("Preview da {{value1}}", { value1: newerLabel })}
              onRetry={retry}
              layers={[{ render: newerRender, marks: outlineMarks("newer", newer, items, view) }]}
            />
          </Figure>
        </div>
      ) : (
        <Figure
          caption={tr("{{value1}} com a {{value2}} por baixo", { value1: newerLabel, value2: olderLabel.toLocaleLowerCase() })}
        >
          <Stage
            view={view}
            label={tr("{{value1}} sobre {{value2}}", { value1: newerLabel, value2: olderLabel })}
            onRetry={retry}
            layers={[
              { render: olderRender, marks: outlineMarks("under", older, items, view) },
              { render: newerRender, marks: outlineMarks("newer", newer, items, view) },
            ]}
          />
        </Figure>
      )}
      {unavailable > 0 && (
        <p className="text-xs text-muted-foreground">
          {unavailable === 1
            ? tr("1 imagem indisponível aparece como espaço reservado.")
            : tr("{{value1}} imagens indisponíveis aparecem como espaços reservados.", { value1: unavailable })}
        </p>
      )}
      <p className="text-xs text-muted-foreground">
        {tr(
          "Preview somente leitura das cenas salvas; edições ainda não salvas ficam fora da comparação. Imagens privadas são carregadas com a sessão e viram espaço reservado quando indisponíveis.",
        )}
      </p>
    </section>
  );
}

function Figure({ caption, children }: { caption: string; children: ReactNode }) {
  return (
    <figure className="grid min-w-0 justify-items-center gap-1">
      {children}
      <figcaption className="text-xs text-muted-foreground">{caption}</figcaption>
    </figure>
  );
}

interface StageLayer {
  render: Render;
  marks: OutlineMark[];
}

/** One figure's pictures in the view box, the outlines over them. */
function Stage({ view, label, layers, onRetry }: { view: Rect; label: string; layers: StageLayer[]; onRetry: () => void }) {
  const tr = useTranslate();
  const failed = layers.some((layer) => layer.render.status === "failed");
  const rendering = layers.some((layer) => layer.render.status === "rendering");
  const empty = layers.every((layer) => layer.render.status === "empty");
  return (
    <div
      role="img"
      aria-label={label}
      className="relative overflow-hidden rounded-md border bg-muted/30"
      style={{ aspectRatio: `${view.width} / ${view.height}`, width: `min(100%, ${(240 * view.width) / view.height}px)` }}
    >
      {layers.map(({ render }, i) =>
        render.status === "ready" ? (
          <img
            key={i}
            alt=""
            draggable={false}
            src={render.url}
            className="absolute max-w-none"
            style={placement(render.bounds, view)}
          />
        ) : null,
      )}
      {!failed && !rendering && !empty && (
        <svg
          className="absolute inset-0 size-full"
          viewBox={`${view.x} ${view.y} ${view.width} ${view.height}`}
          aria-hidden="true"
        >
          {layers.flatMap((layer, i) => layer.marks.map((mark) => <Mark key={`${i}:${mark.id}`} mark={mark} />))}
        </svg>
      )}
      {(failed || rendering || empty) && (
        <div
          className={cn("absolute inset-0 grid place-content-center gap-1 p-2 text-center text-xs", failed && "bg-background/80")}
        >
          {failed ? (
            <>
              <strong>{tr("Não foi possível renderizar a prévia")}</strong>
              <span>{tr("Não foi possível desenhar esta cena do quadro.")}</span>
              <Button size="xs" variant="outline" onClick={onRetry}>
                {tr("Tentar novamente")}
              </Button>
            </>
          ) : rendering ? (
            <span className="text-muted-foreground">{tr("Renderizando prévia…")}</span>
          ) : (
            <span className="text-muted-foreground">{tr("Esta geração está vazia.")}</span>
          )}
        </div>
      )}
    </div>
  );
}

function Mark({ mark }: { mark: OutlineMark }) {
  const style = CHANGE_STYLES[mark.change];
  const dash = style.dash(mark.width);
  const stroke = {
    fill: "none",
    stroke: style.colour,
    strokeWidth: mark.width,
    strokeDasharray: dash?.join(" "),
    strokeLinecap: style.roundCaps ? ("round" as const) : undefined,
  };
  const { shape, badge } = mark;
  return (
    <g data-mark={mark.change}>
      {shape.kind === "rect" ? (
        <rect x={shape.x} y={shape.y} width={shape.width} height={shape.height} rx={shape.radius} {...stroke} />
      ) : shape.kind === "ellipse" ? (
        <ellipse cx={shape.cx} cy={shape.cy} rx={shape.rx} ry={shape.ry} {...stroke} />
      ) : shape.kind === "diamond" ? (
        <polygon points={shape.points} {...stroke} />
      ) : (
        <line x1={shape.x1} y1={shape.y1} x2={shape.x2} y2={shape.y2} {...stroke} />
      )}
      <circle
        cx={badge.x}
        cy={badge.y}
        r={badge.radius}
        fill="var(--color-background)"
        stroke={style.colour}
        strokeWidth={badge.strokeWidth}
      />
      <text
        x={badge.x}
        y={badge.y}
        fill={style.colour}
        fontSize={badge.fontSize}
        fontWeight={700}
        textAnchor="middle"
        dominantBaseline="central"
      >
        {style.symbol}
      </text>
    </g>
  );
}
