// The hint under the board for the current tool: the dictionary's text, else the built-in one.
import type { ToolHints } from "../../controller/messages.ts";
import type { BoardModeTool } from "../../controller/tools.ts";
import { useBoard, useBoardMessages } from "../context.tsx";

const HINT_KEYS: Readonly<Record<BoardModeTool, keyof ToolHints>> = {
  select: "select",
  hand: "hand",
  pen: "draw",
  rectangle: "rectangle",
  ellipse: "ellipse",
  diamond: "diamond",
  arrow: "arrow",
  text: "text",
  note: "sticky",
  frame: "frame",
  eraser: "eraser",
};

const SHAPE_HINT = "Arraste para criar · Clique para o tamanho padrão";

const BUILT_IN_HINTS: Readonly<Record<BoardModeTool, string>> = {
  select: "Arraste para selecionar · Espaço + arrastar move · Duplo clique edita texto",
  hand: "Arraste para mover o quadro",
  pen: "Desenhe livremente no quadro",
  rectangle: SHAPE_HINT,
  ellipse: SHAPE_HINT,
  diamond: SHAPE_HINT,
  arrow: "Arraste entre elementos para conectar · solte no vazio para criar uma forma",
  text: "Clique no quadro para adicionar texto",
  note: "Clique no quadro para criar uma nota adesiva",
  frame: "Arraste para criar uma seção · use para apresentar",
  eraser: "Clique ou arraste sobre elementos para apagá-los",
};

export function toolHint(tool: BoardModeTool, hints: Partial<ToolHints>): string {
  return hints[HINT_KEYS[tool]] || BUILT_IN_HINTS[tool];
}

export function BoardToolHint() {
  const { tool } = useBoard();
  const messages = useBoardMessages();
  return <div className="vb-tool-hint">{toolHint(tool, messages.toolHints)}</div>;
}
