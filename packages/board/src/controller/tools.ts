export const BOARD_TOOLS = [
  "select",
  "hand",
  "pen",
  "rectangle",
  "ellipse",
  "diamond",
  "arrow",
  "text",
  "note",
  "frame",
  "mindmap",
  "image",
  "eraser",
] as const;

export type BoardTool = (typeof BOARD_TOOLS)[number];

/** "mindmap" and "image" act once when chosen; every other tool stays chosen. */
export type BoardModeTool = Exclude<BoardTool, "mindmap" | "image">;

export const MODE_TOOLS: readonly BoardModeTool[] = BOARD_TOOLS.filter(
  (tool): tool is BoardModeTool => tool !== "mindmap" && tool !== "image",
);

export function isModeTool(tool: BoardTool): tool is BoardModeTool {
  return tool !== "mindmap" && tool !== "image";
}

/** Single-letter keys of the tools and actions. */
export const TOOL_KEYS: Readonly<Record<string, BoardTool>> = {
  v: "select",
  h: "hand",
  p: "pen",
  r: "rectangle",
  o: "ellipse",
  d: "diamond",
  a: "arrow",
  t: "text",
  n: "note",
  f: "frame",
  e: "eraser",
  i: "image",
  m: "mindmap",
};

/** Tools that draw on the canvas through the drawing layer. */
export const DRAWING_TOOLS: ReadonlySet<BoardTool> = new Set<BoardTool>([
  "pen",
  "rectangle",
  "ellipse",
  "diamond",
  "text",
  "note",
  "frame",
  "eraser",
]);

export function initialTool(tools: readonly BoardTool[], defaultTool: BoardTool | undefined, readOnly: boolean): BoardModeTool {
  if (readOnly) return "select";
  const offered = new Set(tools);
  if (defaultTool && isModeTool(defaultTool) && offered.has(defaultTool)) return defaultTool;
  return MODE_TOOLS.find((tool) => offered.has(tool)) ?? "select";
}
