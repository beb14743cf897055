// The top bar: the host's actions, history, the panel switches and the export menu.
import { useEffect, useRef, useState, type ReactNode } from "react";
import type { BoardHandle } from "../../controller/controller.ts";
import { useBoard, useBoardMessages } from "../context.tsx";
import { Icon } from "./icons.tsx";
import { downloadJson, copyJson, importJsonFile, pasteJson, type JsonTransfer } from "./json-transfer.ts";
import type { BoardTemplate } from "../host-options.ts";
import { templateIcon } from "./templates.ts";
import { Tooltip } from "./tooltip.tsx";

export interface BoardTopBarProps {
  handle: BoardHandle;
  actions?: ReactNode;
  panelToggles: boolean;
  stylePanelOpen: boolean;
  /** The outline switch shows only when the board has content and the outline is allowed. */
  outlineAvailable: boolean;
  outlineOpen: boolean;
  onToggleOutline: () => void;
  transfer: Omit<JsonTransfer, "handle" | "messages" | "notify">;
  templates: readonly BoardTemplate[];
  onApplyTemplate: (template: BoardTemplate) => void;
  /** Starts presenting the board's sections. */
  onPresent: () => void;
}

type TopMenu = "templates" | "export";

export function BoardTopBar(props: BoardTopBarProps) {
  const board = useBoard();
  const messages = useBoardMessages();
  const [menu, setMenu] = useState<TopMenu | null>(null);
  const menuRef = useRef<HTMLDivElement>(null);
  const templatesRef = useRef<HTMLDivElement>(null);
  const fileRef = useRef<HTMLInputElement>(null);
  const transfer: JsonTransfer = { ...props.transfer, handle: props.handle, messages, notify: board.notify };

  useEffect(() => {
    if (!menu) return;
    const press = (event: PointerEvent) => {
      const inside = (ref: typeof menuRef) => event.target instanceof Node && ref.current?.contains(event.target);
      if (!inside(menuRef) && !inside(templatesRef)) setMenu(null);
    };
    const key = (event: KeyboardEvent) => {
      if (event.key !== "Escape") return;
      event.preventDefault();
      setMenu(null);
    };
    window.addEventListener("pointerdown", press, true);
    window.addEventListener("keydown", key, true);
    return () => {
      window.removeEventListener("pointerdown", press, true);
      window.removeEventListener("keydown", key, true);
    };
  }, [menu]);
  const menuOpen = menu === "export";
  const toggle = (which: TopMenu) => setMenu((open) => (open === which ? null : which));

  const choose = (run: () => unknown) => () => {
    setMenu(null);
    void run();
  };
  const picture = (format: "png" | "svg") => () => (format === "png" ? props.handle.exportPng() : props.handle.exportSvg());
  const readOnly = board.readOnly;
  const hasSections = board.scene.elements.some((element) => element.type === "frame");

  return (
    <div className="vb-top-bar">
      {props.actions}
      <div className="vb-top-group" role="group" aria-label={messages.historyAriaLabel}>
        <Tooltip label={messages.undo} keyHint="Ctrl+Z" side="bottom">
          <button
            type="button"
            className="vb-bar-button"
            aria-label={messages.undo}
            disabled={!board.canUndo}
            onClick={() => board.undo()}
          >
            <Icon name="undo" />
          </button>
        </Tooltip>
        <Tooltip label={messages.redo} keyHint="Ctrl+Shift+Z" side="bottom">
          <button
            type="button"
            className="vb-bar-button"
            aria-label={messages.redo}
            disabled={!board.canRedo}
            onClick={() => board.redo()}
          >
            <Icon name="redo" />
          </button>
        </Tooltip>
        {props.panelToggles ? (
          <>
            <span className="vb-divider" aria-hidden="true" />
            <Tooltip label={messages.stylePanel} side="bottom">
              <button
                type="button"
                className="vb-bar-button"
                aria-label={messages.stylePanel}
                aria-pressed={props.stylePanelOpen}
                onClick={() => board.toggleStylePanel()}
              >
                <Icon name="style" />
              </button>
            </Tooltip>
            {props.outlineAvailable ? (
              <Tooltip label={messages.outline} side="bottom">
                <button
                  type="button"
                  className="vb-bar-button"
                  aria-label={messages.outline}
                  aria-pressed={props.outlineOpen}
                  onClick={props.onToggleOutline}
                >
                  <Icon name="outline" />
                </button>
              </Tooltip>
            ) : null}
          </>
        ) : null}
        <span className="vb-divider" aria-hidden="true" />
        <Tooltip
          label={messages.present}
          explanation={hasSections ? messages.presentFromSections : messages.presentEmptyHint}
          side="bottom"
        >
          <button
            type="button"
            className="vb-bar-button vb-present-button"
            aria-label={messages.present}
            aria-disabled={!hasSections || undefined}
            onClick={props.onPresent}
          >
            <Icon name="present" />
          </button>
        </Tooltip>
      </div>
      {props.templates.length > 0 && !readOnly ? (
        <div className="vb-menu-anchor" ref={templatesRef}>
          <button
            type="button"
            className="vb-bar-button vb-labelled"
            aria-haspopup="menu"
            aria-expanded={menu === "templates"}
            onClick={() => toggle("templates")}
          >
            <Icon name="layout" />
            <span>{messages.models}</span>
          </button>
          {menu === "templates" ? (
            <div className="vb-bar-menu vb-templates-menu" role="menu" aria-label={messages.modelsMenuTitle}>
              <strong>{messages.modelsMenuTitle}</strong>
              <span className="vb-menu-note">{messages.modelsMenuHint}</span>
              <div className="vb-template-grid">
                {props.templates.map((template) => (
                  <button
                    key={template.id}
                    type="button"
                    role="menuitem"
                    className="vb-template-card"
                    title={template.description}
                    style={{ color: board.darkCanvas ? template.accentDark : template.accent }}
                    onClick={choose(() => props.onApplyTemplate(template))}
                  >
                    <Icon name={templateIcon(template.icon)} />
                    <strong>{template.name}</strong>
                    <small>{template.category}</small>
                    <span>{template.description}</span>
                  </button>
                ))}
              </div>
              <span className="vb-menu-note">O quadro atual é preservado. O modelo entra selecionado para você posicionar.</span>
            </div>
          ) : null}
        </div>
      ) : null}
      <div className="vb-menu-anchor" ref={menuRef}>
        <button
          type="button"
          className="vb-bar-button vb-labelled"
          aria-haspopup="menu"
          aria-expanded={menuOpen}
          onClick={() => toggle("export")}
        >
          <Icon name="download" />
          <span>{messages.exportLabel}</span>
        </button>
        {menuOpen ? (
          <div className="vb-bar-menu" role="menu" aria-label={messages.exportLabel}>
            <MenuEntry label={messages.exportPng} onSelect={choose(picture("png"))} />
            <MenuEntry label={messages.exportSvg} onSelect={choose(picture("svg"))} />
            <MenuEntry label={messages.exportJson} onSelect={choose(() => downloadJson(transfer))} />
            <MenuEntry label={messages.copyJson} onSelect={choose(() => copyJson(transfer))} />
            <MenuEntry
              label={messages.importJson}
              disabled={readOnly}
              note={readOnly ? messages.readOnlyUnavailable : undefined}
              onSelect={choose(() => fileRef.current?.click())}
            />
            <MenuEntry
              label={messages.pasteJson}
              disabled={readOnly}
              note={readOnly ? messages.readOnlyUnavailable : undefined}
              onSelect={choose(() => pasteJson(transfer))}
            />
          </div>
        ) : null}
        <input
          ref={fileRef}
          type="file"
          accept="application/json,.json"
          hidden
          onChange={(event) => {
            const file = event.currentTarget.files?.[0];
            event.currentTarget.value = "";
            if (file) void importJsonFile(transfer, file);
          }}
        />
      </div>
    </div>
  );
}

function MenuEntry(props: { label: string; note?: string | undefined; disabled?: boolean; onSelect: () => void }) {
  return (
    <button type="button" role="menuitem" className="vb-menu-item" disabled={props.disabled} onClick={props.onSelect}>
      <span>{props.label}</span>
      {props.note ? <small className="vb-menu-note">{props.note}</small> : null}
    </button>
  );
}
