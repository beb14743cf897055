// The tool column: each offered tool or action, named with its key; choosing one goes to the controller.
import type { BoardMessages } from "../../controller/messages.ts";
import type { BoardTool } from "../../controller/tools.ts";
import { useBoard, useBoardMessages } from "../context.tsx";
import { Icon, type IconName } from "./icons.tsx";
import { Tooltip } from "./tooltip.tsx";

interface ToolEntry {
  tool: BoardTool;
  key: string;
  icon: IconName;
  name: (messages: BoardMessages) => string;
  /** Set apart from the button before it. */
  gap?: boolean;
}

export const TOOLBAR_ENTRIES: readonly ToolEntry[] = [
  { tool: "select", key: "V", icon: "pointer", name: (m) => m.tools.select },
  { tool: "hand", key: "H", icon: "hand", name: (m) => m.tools.hand },
  { tool: "pen", key: "P", icon: "pen", name: (m) => m.tools.draw, gap: true },
  { tool: "rectangle", key: "R", icon: "rectangle", name: (m) => m.tools.rectangle },
  { tool: "ellipse", key: "O", icon: "ellipse", name: (m) => m.tools.ellipse },
  { tool: "diamond", key: "D", icon: "diamond", name: (m) => m.tools.diamond },
  { tool: "arrow", key: "A", icon: "spline", name: (m) => m.tools.arrow },
  { tool: "text", key: "T", icon: "text", name: (m) => m.tools.text, gap: true },
  { tool: "note", key: "N", icon: "note", name: (m) => m.tools.sticky },
  { tool: "frame", key: "F", icon: "frame", name: (m) => m.tools.frame },
  { tool: "mindmap", key: "M", icon: "mindmap", name: (m) => m.tools.mindmap },
  { tool: "image", key: "I", icon: "image", name: (m) => m.imageLabel },
  { tool: "eraser", key: "E", icon: "eraser", name: (m) => m.tools.eraser },
];

export function BoardToolbar({ tools }: { tools: readonly BoardTool[] }) {
  const board = useBoard();
  const messages = useBoardMessages();
  const offered = new Set(tools);
  return (
    <div className="vb-toolbar" role="toolbar" aria-orientation="vertical" aria-label={messages.toolbarAriaLabel}>
      {TOOLBAR_ENTRIES.map((entry) => {
        if (!offered.has(entry.tool)) return null;
        const name = entry.name(messages);
        const action = entry.tool === "mindmap" || entry.tool === "image";
        return (
          <Tooltip key={entry.tool} label={name} keyHint={entry.key} side="right">
            <button
              type="button"
              className={`vb-bar-button${entry.gap ? " vb-gap" : ""}`}
              aria-label={`${name} (${entry.key})`}
              aria-pressed={action ? undefined : board.tool === entry.tool}
              data-tool={entry.tool}
              onClick={() => board.setTool(entry.tool)}
            >
              <Icon name={entry.icon} />
            </button>
          </Tooltip>
        );
      })}
    </div>
  );
}
