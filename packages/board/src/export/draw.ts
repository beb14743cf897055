// The scene as both renderers draw it: the background, every edge in scene order, then every element by zIndex,
// each through the painter the renderer gives.
import { markerGeometry, markerOf } from "../connectors/markers.ts";
import { freehandOutline } from "../scene/freehand.ts";
import { branchColors, layoutMindMap, type MindMapLayoutNode } from "../mindmap/layout.ts";
import { DEFAULT_FONT_FAMILY } from "../scene/style.ts";
import { ellipsePath, polygonPath, roundedRectPath, type PathCommand } from "../shapes/path.ts";
import { shapeGeometry, type ShapeGeometry } from "../shapes/geometry.ts";
import type {
  BoardEdge,
  BoardElement,
  CardElement,
  CustomElement,
  FrameElement,
  ImageElement,
  MindMapElement,
  NoteElement,
  Rect,
  ShapeElement,
} from "../scene/types.ts";
import type { PictureContent } from "./bounds.ts";
import { dashPattern, type EdgeGeometry } from "./edges.ts";
import type { Paint, Painter } from "./painter.ts";
import { DEFAULT_INK, LIGHT_INK, fillOf, storedStroke, strokeOf, textOf, type Picture } from "./picture.ts";
import { BASELINE_SHARE, layoutText, LINE_HEIGHT, type FontSpec, type TextBox } from "./text.ts";

/** What the renderer loaded for each image element, by element id; null draws the placeholder. */
export type ImageSlots = ReadonlyMap<string, unknown>;

/** The parser reads an opacity of 0 as its floor. */
const LOWEST_OPACITY = 0.05;
const LABEL_FONT: FontSpec = { size: 11, weight: 600, family: "Inter, sans-serif" };
const LABEL_MAX_WIDTH = 240;

type Box = Rect;

/** The commands moved by (dx, dy) and first turned by `angle` around the origin. */
function placePath(commands: readonly PathCommand[], dx: number, dy: number, angle = 0): PathCommand[] {
  const cos = Math.cos(angle);
  const sin = Math.sin(angle);
  const x = (px: number, py: number) => px * cos - py * sin + dx;
  const y = (px: number, py: number) => px * sin + py * cos + dy;
  return commands.map((c): PathCommand => {
    switch (c.type) {
      case "M":
      case "L":
        return { type: c.type, x: x(c.x, c.y), y: y(c.x, c.y) };
      case "Q":
        return { type: "Q", x1: x(c.x1, c.y1), y1: y(c.x1, c.y1), x: x(c.x, c.y), y: y(c.x, c.y) };
      case "C":
        return {
          type: "C",
          x1: x(c.x1, c.y1),
          y1: y(c.x1, c.y1),
          x2: x(c.x2, c.y2),
          y2: y(c.x2, c.y2),
          x: x(c.x, c.y),
          y: y(c.x, c.y),
        };
      case "Z":
        return c;
    }
  });
}

const rectPath = (box: Box, radius = 0) => roundedRectPath(box.x, box.y, box.width, box.height, radius);

/** Elements in ascending zIndex; equal ones keep their scene order. */
function elementsByZ(elements: readonly BoardElement[]): BoardElement[] {
  return elements
    .map((element, index) => ({ element, index }))
    .sort((a, b) => a.element.zIndex - b.element.zIndex || a.index - b.index)
    .map((entry) => entry.element);
}

/** Draws one picture of the content through the painter. */
export function drawPicture(
  content: PictureContent,
  picture: Picture,
  painter: Painter,
  images: ImageSlots,
  options: { background: boolean } = { background: true },
): void {
  const rules = painter.svg ? { breakWords: true, limitByHeight: true } : { breakWords: false, limitByHeight: false };
  const text = (box: TextBox) => {
    if (box.text === "" || box.width <= 0 || box.height <= 0) return;
    painter.text(layoutText(box, painter.measure, rules));
  };
  const stroke = (value: string) => strokeOf(picture, value);
  const stored = storedStroke;
  const background = fillOf(picture.background);

  const fontOf = (element: BoardElement, weight: FontSpec["weight"] = 400, size = element.style.fontSize): FontSpec => ({
    size,
    weight,
    family: element.style.fontFamily,
  });
  const inside = (element: BoardElement, x: number, y: number, width: number, height: number): Box => ({
    x: element.x + x,
    y: element.y + y,
    width,
    height,
  });
  const radiusOf = (element: BoardElement) => Math.min(element.style.borderRadius, element.width / 2, element.height / 2);

  if (options.background) painter.background(picture.bounds, background);
  // Every connector under every element, so a newer connector never covers an older shape.
  for (const { edge, geometry } of content.edges) painter.group({}, () => drawEdge(edge, geometry));
  for (const element of elementsByZ(content.elements)) {
    if (element.locked && element.style.opacity <= LOWEST_OPACITY) continue;
    painter.group({ opacity: Math.min(1, Math.max(0, element.style.opacity)) }, () => drawElement(element));
  }

  function drawEdge(edge: BoardEdge, geometry: EdgeGeometry): void {
    const width = edge.style.strokeWidth;
    const ink = painter.svg ? stored(edge.style.stroke) : stroke(edge.style.stroke);
    painter.path(geometry.commands, {
      stroke: ink,
      width,
      dash: dashPattern(edge.style.strokeStyle, width),
      round: true,
      curve: edge.style.curve,
    });
    for (const end of ["end", "start"] as const) {
      const at = end === "end" ? geometry.end : geometry.start;
      const angle = end === "end" ? geometry.endAngle : geometry.startAngle + Math.PI;
      for (const part of markerGeometry(markerOf(edge.style, end), width)) {
        painter.path(placePath(part.commands, at.x, at.y, angle), {
          fill: part.fill === "stroke" ? ink : part.fill === "background" ? background : null,
          stroke: part.stroke ? ink : null,
          width: part.strokeWidth,
          round: true,
        });
      }
    }
    const label = edge.label.replace(/\s*\n\s*/g, " ");
    if (!label) return;
    const textWidth = painter.measure(label, LABEL_FONT);
    const pill = { width: Math.min(LABEL_MAX_WIDTH, textWidth) + 16, height: 24 };
    const left = geometry.label.x - pill.width / 2;
    const top = geometry.label.y - pill.height / 2;
    painter.path(roundedRectPath(left, top, pill.width, pill.height, 7), { fill: "#ffffff", stroke: ink, width: 1 });
    const box: TextBox = {
      x: left + 8,
      y: top,
      width: pill.width - 16,
      height: pill.height,
      text: label,
      colour: "#4b4460",
      font: LABEL_FONT,
      align: "center",
      valign: "middle",
    };
    const lineHeight = LINE_HEIGHT * LABEL_FONT.size;
    painter.text(
      {
        box,
        lines: [
          {
            text: label,
            x: geometry.label.x,
            baseline: top + (pill.height - lineHeight) / 2 + BASELINE_SHARE * LABEL_FONT.size,
            width: textWidth,
          },
        ],
      },
      LABEL_MAX_WIDTH,
    );
  }

  function drawElement(element: BoardElement): void {
    switch (element.type) {
      case "rectangle":
      case "ellipse":
      case "diamond":
        return drawShape(element);
      case "text":
        return text({
          ...inside(element, 6, 6, element.width - 12, element.height - 12),
          text: element.text || "Texto",
          colour: textOf(picture, element.style.stroke, element.style.fill),
          font: fontOf(element),
          align: element.style.textAlign,
          valign: "top",
        });
      case "note":
        return drawNote(element);
      case "pen":
        painter.path(freehandOutline(element.points, element.style.strokeWidth, element.x, element.y), {
          fill: stroke(element.style.stroke),
        });
        return;
      case "image":
        return drawImage(element);
      case "card":
        return drawCard(element);
      case "frame":
        return drawFrame(element);
      case "mindmap":
        return drawMindMap(element);
      case "custom":
        return drawCustom(element);
    }
  }

  function drawShape(element: ShapeElement): void {
    const { style, width: w, height: h } = element;
    const ink = stroke(style.stroke);
    const fill = fillOf(style.fill);
    const dash = dashPattern(style.strokeStyle, style.strokeWidth);
    const geometry: ShapeGeometry | undefined = element.shape
      ? shapeGeometry(element.shape, w, h, { inset: style.strokeWidth / 2 })
      : undefined;
    const label = { text: element.label, font: fontOf(element) };
    if (!geometry) {
      const outline =
        element.type === "ellipse"
          ? ellipsePath(element.x + w / 2, element.y + h / 2, w / 2, h / 2)
          : element.type === "diamond"
            ? polygonPath([
                [element.x + w / 2, element.y],
                [element.x + w, element.y + h / 2],
                [element.x + w / 2, element.y + h],
                [element.x, element.y + h / 2],
              ])
            : rectPath(element, radiusOf(element));
      painter.path(outline, { fill, stroke: ink, width: style.strokeWidth, dash });
      text({
        ...inside(element, 12, 12, w - 24, h - 24),
        ...label,
        colour: textOf(picture, DEFAULT_INK, style.fill),
        align: style.textAlign,
        valign: "middle",
      });
      return;
    }
    for (const path of geometry.paths) {
      painter.path(placePath(path.commands, element.x, element.y), {
        fill: path.fill === "style" ? fill : path.fill === "stroke" ? ink : null,
        stroke: path.stroke ? ink : null,
        width: style.strokeWidth,
        dash: path.dash && style.strokeStyle === "solid" ? [5, 4] : dash,
        round: true,
      });
    }
    const rule = geometry.label;
    const colourOver = textOf(picture, DEFAULT_INK, rule.placement === "below" ? "transparent" : style.fill);
    const underline = rule.underline === true;
    if (rule.placement === "below") {
      text({
        ...inside(element, 4, h + 6, w - 8, Math.max(24, 2.6 * style.fontSize)),
        ...label,
        colour: colourOver,
        align: "center",
        valign: "top",
        underline,
      });
      return;
    }
    const placed: Record<string, [Box, TextBox["valign"]]> = {
      "top-left": [inside(element, 12, rule.paddingTop ?? 10, w - 24, 0.32 * h), "top"],
      "top-center": [inside(element, 8, 4, w - 16, Math.max(20, 0.26 * h)), "middle"],
      "bottom-center": [inside(element, 8, h - 28, w - 16, 24), "middle"],
    };
    const [box, valign] = placed[rule.align] ?? [inside(element, 12, 12, w - 24, h - 24), "middle"];
    text({ ...box, ...label, colour: colourOver, align: style.textAlign, valign, underline });
  }

  function drawNote(element: NoteElement): void {
    const { style, width: w, height: h } = element;
    // The paper's shadow, as the canvas lifts a note off the board.
    const paint: Paint = { fill: fillOf(style.fill), shadow: { colour: "rgba(69, 54, 24, 0.16)", blur: 16, offsetY: 5 } };
    painter.path(rectPath(element, radiusOf(element)), paint);
    const fold = Math.min(22, w / 4, h / 4);
    const right = element.x + w;
    const bottom = element.y + h;
    painter.path(
      polygonPath([
        [right - fold, bottom],
        [right, bottom - fold],
        [right, bottom],
      ]),
      { fill: "rgba(0, 0, 0, 0.06)" },
    );
    text({
      ...inside(element, 14, 14, w - 28, h - 28),
      text: element.text || "Nota",
      colour: textOf(picture, style.stroke, style.fill),
      font: fontOf(element),
      align: style.textAlign,
      valign: "top",
      maxLines: 12,
    });
  }

  function drawImage(element: ImageElement): void {
    const { width: w, height: h } = element;
    const caption = (element.caption ?? "").trim();
    const captionFont = fontOf(element, 400, 12);
    let band = 0;
    if (caption && painter.svg) {
      const perLine = Math.max(10, Math.floor((w - 20) / 6));
      band = Math.min(0.5 * h, Math.ceil(caption.length / perLine) * 16 + 12);
    } else if (caption) {
      const box = { ...inside(element, 10, 0, w - 20, h), text: caption, colour: "", font: captionFont, align: "left" as const };
      const lines = layoutText({ ...box, valign: "top", maxLines: 3 }, painter.measure, rules).lines.length;
      band = Math.min(0.5 * h, lines * 16 + 12);
    }
    const pictureHeight = h - band;
    const area = inside(element, 0, 0, w, pictureHeight);
    const radius = radiusOf(element);
    const loaded = images.get(element.id);
    if (loaded !== undefined && loaded !== null) {
      painter.path(rectPath(element, radius), { fill: "#ffffff" });
      painter.group({ clip: rectPath(element, radius) }, () => painter.image(loaded, area));
      painter.path(rectPath(element, radius), { stroke: stored(element.style.stroke), width: 1 });
    } else {
      drawImagePlaceholder(element, area, radius);
    }
    if (!caption) return;
    text({
      ...inside(element, 10, pictureHeight + 6, w - 20, Math.max(0, band - 6)),
      text: caption,
      colour: painter.svg && picture.dark ? "#c9c1d8" : "#6f6879",
      font: captionFont,
      align: "left",
      valign: "top",
      maxLines: 3,
    });
  }

  function drawImagePlaceholder(element: ImageElement, area: Box, radius: number): void {
    const ink = painter.svg ? stroke(element.style.stroke) : stored(element.style.stroke);
    painter.path(rectPath(area, Math.min(radius, area.width / 2, area.height / 2)), {
      fill: picture.dark ? "rgba(255, 255, 255, 0.06)" : "#ffffff",
      stroke: ink,
      width: 1,
      dash: [7, 5],
    });
    const half = area.height / 2;
    const size = Math.min(16, Math.max(12, element.style.fontSize));
    text({
      x: area.x + 12,
      y: area.y + 8,
      width: area.width - 24,
      height: half - 8,
      text: "Imagem não incluída",
      colour: picture.dark ? LIGHT_INK : DEFAULT_INK,
      font: fontOf(element, 700, size),
      align: "center",
      valign: "bottom",
      maxLines: 2,
    });
    text({
      x: area.x + 12,
      y: area.y + half + 4,
      width: area.width - 24,
      height: half - 12,
      text: element.alt,
      colour: picture.dark ? "#c9c1d8" : "#6f6879",
      font: fontOf(element, 400, 12),
      align: "center",
      valign: "top",
      maxLines: 3,
    });
  }

  function drawCard(element: CardElement): void {
    const { style, width: w, height: h } = element;
    const darkSvg = painter.svg && picture.dark;
    const border = darkSvg && style.stroke.toLowerCase() === "#e3dcf2" ? "#403752" : stored(style.stroke);
    painter.path(rectPath(element, radiusOf(element)), {
      fill: darkSvg ? "#241d31" : "#ffffff",
      stroke: border,
      width: style.strokeWidth,
    });
    const font = (weight: FontSpec["weight"], size: number) => fontOf(element, weight, size);
    text({
      ...inside(element, 18, 16, w - 36, 14),
      text: "CARTÃO",
      colour: "#8a7bc0",
      font: font(700, 9),
      align: "left",
      valign: "top",
      maxLines: 1,
    });
    text({
      ...inside(element, 18, 34, w - 36, 44),
      text: element.title || "Cartão",
      colour: darkSvg ? LIGHT_INK : "#3b3450",
      font: font(700, 18),
      align: "left",
      valign: "top",
      maxLines: 2,
    });
    text({
      ...inside(element, 18, 84, w - 36, h - 102),
      text: element.body,
      colour: darkSvg ? "#c9c1d8" : "#7a728c",
      font: font(400, 12),
      align: "left",
      valign: "top",
      maxLines: 6,
    });
  }

  function drawFrame(element: FrameElement): void {
    const { style, width: w } = element;
    let fill = fillOf(style.fill);
    let border = stroke(style.stroke);
    if (painter.svg) {
      if (style.fill.toLowerCase() === "#ffffff")
        fill = picture.dark ? "rgba(255, 255, 255, 0.045)" : "rgba(255, 255, 255, 0.72)";
      if (picture.dark && style.stroke.toLowerCase() === "#ded6f8") border = "#403752";
    }
    painter.path(rectPath(element, radiusOf(element)), {
      fill,
      stroke: border,
      width: style.strokeWidth,
      dash: dashPattern(style.strokeStyle, style.strokeWidth),
    });
    text({
      ...inside(element, 18, 14, w - 36, 44),
      text: element.label,
      colour: painter.svg ? (stroke(style.stroke) ?? DEFAULT_INK) : textOf(picture, DEFAULT_INK, style.fill),
      font: fontOf(element, 700, Math.max(14, style.fontSize)),
      align: "left",
      valign: "top",
      maxLines: 2,
    });
  }

  function drawMindMap(element: MindMapElement): void {
    const { style, width: w, height: h } = element;
    const darkSvg = painter.svg && picture.dark;
    const layout = layoutMindMap(element.data.root, { orientation: element.data.orientation, padding: 26 });
    if (style.fill !== "transparent" || style.stroke !== "transparent") {
      painter.path(rectPath(element, Math.min(14, w / 2, h / 2)), {
        fill: style.fill === "transparent" ? (darkSvg ? "#1d1726" : "#fbfaff") : fillOf(style.fill),
        stroke: style.stroke === "transparent" ? (darkSvg ? "#403752" : "#e3dcf2") : stored(style.stroke),
        width: Math.max(1, style.strokeWidth),
      });
    }
    const scale = Math.min(1, Math.max(0.2, Math.min((w - 24) / layout.width, (h - 24) / layout.height)));
    const left = element.x + (w - layout.width * scale) / 2;
    const top = element.y + (h - layout.height * scale) / 2;
    const at = (x: number, y: number) => ({ x: left + x * scale, y: top + y * scale });
    const vertical = layout.orientation === "vertical";
    painter.group({ clip: rectPath(element) }, () => {
      for (const connector of layout.connectors) {
        const from = at(connector.fromX, connector.fromY);
        const to = at(connector.toX, connector.toY);
        const span = vertical ? to.y - from.y : to.x - from.x;
        const reach = Math.max((vertical ? 26 : 30) * scale, 0.52 * Math.abs(span)) * (span < 0 ? -1 : 1);
        const [c1, c2] = vertical
          ? [
              { x: from.x, y: from.y + reach },
              { x: to.x, y: to.y - reach },
            ]
          : [
              { x: from.x + reach, y: from.y },
              { x: to.x - reach, y: to.y },
            ];
        painter.path(
          [
            { type: "M", x: from.x, y: from.y },
            { type: "C", x1: c1.x, y1: c1.y, x2: c2.x, y2: c2.y, x: to.x, y: to.y },
          ],
          {
            stroke: connector.accent,
            width: (connector.depth === 1 ? 2.4 : 1.7) * scale,
            opacity: connector.depth === 1 ? 0.9 : 0.62,
            round: true,
          },
        );
      }
      for (const node of layout.nodes) drawMindMapNode(node);
    });

    function drawMindMapNode(node: MindMapLayoutNode): void {
      const box = { ...at(node.x, node.y), width: node.width * scale, height: node.height * scale };
      const root = node.depth === 0;
      const colours = branchColors(node.branchIndex);
      const outline = rectPath(box, (root ? 14 : 11) * scale);
      if (root) painter.path(outline, { fill: { kind: "gradient", from: "#7b66dc", to: "#5e4cc1", box } });
      else if (node.depth === 1) painter.path(outline, { fill: colours.tint, stroke: colours.accent, width: scale });
      else
        painter.path(outline, { fill: darkSvg ? "#241d31" : "#ffffff", stroke: darkSvg ? "#403752" : "#e5def0", width: scale });
      const outer = node.side === "left" ? "left" : "right";
      if (!root) {
        const dot = (node.depth === 1 ? 3.2 : 2.6) * scale;
        const dx = outer === "left" ? box.x + 12 * scale : box.x + box.width - 12 * scale;
        painter.path(ellipsePath(dx, box.y + box.height / 2, dot, dot), { fill: colours.accent });
      }
      const size = root ? 15 : node.depth === 1 ? 13.5 : 13;
      const inset = (root ? 18 : 12) * scale;
      const dotRoom = root ? 0 : 12 * scale;
      text({
        x: box.x + inset + (outer === "left" ? dotRoom : 0),
        y: box.y,
        width: box.width - 2 * inset - dotRoom,
        height: box.height,
        text: node.node.text || "Sem título",
        colour: root ? "#ffffff" : darkSvg ? LIGHT_INK : "#3c344d",
        font: { size: size * scale, weight: node.depth <= 1 ? 700 : 400, family: style.fontFamily || DEFAULT_FONT_FAMILY },
        align: root ? "center" : outer === "left" ? "right" : "left",
        valign: "middle",
        maxLines: 6,
      });
    }
  }

  function drawCustom(element: CustomElement): void {
    const definition = picture.registry.get(element.customType);
    let primitives: ReturnType<NonNullable<NonNullable<typeof definition>["export"]>> | undefined;
    if (definition?.export && element.schemaVersion <= definition.schemaVersion) {
      try {
        primitives = definition.export(element);
      } catch {
        primitives = undefined;
      }
    }
    if (!primitives || primitives.length === 0) {
      drawCustomPlaceholder(element, definition?.name);
      return;
    }
    const { style } = element;
    for (const primitive of primitives) {
      if (primitive.kind === "rect") {
        const radius = Math.min(primitive.radius ?? 0, primitive.width / 2, primitive.height / 2);
        painter.path(rectPath(primitive, radius), {
          fill: primitive.fill === undefined ? null : fillOf(primitive.fill),
          stroke: primitive.stroke === undefined ? null : stroke(primitive.stroke),
          width: primitive.strokeWidth ?? 1,
        });
      } else {
        text({
          x: primitive.x,
          y: primitive.y,
          width: primitive.width,
          height: primitive.height,
          text: primitive.text,
          colour: textOf(picture, primitive.color ?? style.stroke, style.fill),
          font: {
            size: primitive.fontSize ?? style.fontSize,
            weight: primitive.bold ? 700 : 400,
            family: primitive.fontFamily ?? style.fontFamily,
          },
          align: primitive.align ?? style.textAlign,
          valign: primitive.verticalAlign ?? "top",
          maxLines: primitive.maxLines,
        });
      }
    }
  }

  function drawCustomPlaceholder(element: CustomElement, typeName: string | undefined): void {
    const { style, width: w, height: h } = element;
    painter.path(rectPath(element, radiusOf(element)), {
      fill: fillOf(style.fill),
      stroke: stroke(style.stroke),
      width: style.strokeWidth,
      dash: [7, 5],
    });
    const ink = textOf(picture, style.stroke, style.fill);
    text({
      ...inside(element, 16, 16, w - 32, h - 32),
      text: element.label || typeName || element.customType,
      colour: ink,
      font: fontOf(element, 700, Math.max(13, style.fontSize)),
      align: "left",
      valign: "top",
      maxLines: 3,
    });
    text({
      ...inside(element, 16, h - 30, w - 32, 18),
      text: typeName ?? `Tipo ${element.customType}`,
      colour: ink,
      font: fontOf(element, 400, 11),
      align: "left",
      valign: "top",
      maxLines: 1,
    });
  }
}
