import type { Editor } from "@tiptap/core";
import { useState } from "react";
import { CELL_BACKGROUNDS } from "../../model";
import { useTranslate } from "../../outside";
import { run } from "../formatting";
import { PopupItem } from "./parts";

const GRID = { rows: 6, columns: 8 } as const;

/** New table from a grid picker; with the caret in a table, its edit actions, cell colour and removal. */
export function TableChoices({ editor, inTable, close }: { editor: Editor; inTable: boolean; close: () => void }) {
  const tr = useTranslate();
  const [hover, setHover] = useState({ rows: 3, columns: 3 });
  const act = (action: Parameters<typeof run>[1]) => {
    run(editor, action);
    close();
  };
  return (
    <div className="grid w-64 gap-2 p-1">
      <div className="text-xs font-medium text-muted-foreground">{tr("Nova tabela")}</div>
      <div
        role="grid"
        aria-label={tr("Nova tabela")}
        className="grid gap-0.5"
        style={{ gridTemplateColumns: `repeat(${GRID.columns}, 1fr)` }}
        onMouseLeave={() => setHover({ rows: 3, columns: 3 })}
      >
        {Array.from({ length: GRID.rows * GRID.columns }, (_, at) => {
          const rows = Math.floor(at / GRID.columns) + 1;
          const columns = (at % GRID.columns) + 1;
          const lit = rows <= hover.rows && columns <= hover.columns;
          return (
            <button
              key={at}
              type="button"
              aria-label={tr("{{value1}} colunas e {{value2}} linhas", { value1: String(columns), value2: String(rows) })}
              data-lit={lit || undefined}
              className="aspect-square rounded-sm border data-[lit]:border-primary data-[lit]:bg-primary/20"
              onMouseEnter={() => setHover({ rows, columns })}
              onFocus={() => setHover({ rows, columns })}
              onClick={() => act((chain) => chain.insertTable({ rows, cols: columns, withHeaderRow: true }))}
            />
          );
        })}
      </div>
      <div className="text-center text-xs text-muted-foreground">
        {tr("{{value1}} colunas e {{value2}} linhas", { value1: String(hover.columns), value2: String(hover.rows) })}
      </div>
      {inTable && (
        <>
          <div className="border-t pt-2 text-xs font-medium text-muted-foreground">{tr("Editar tabela")}</div>
          <div className="grid grid-cols-2 gap-0.5">
            <PopupItem onSelect={() => act((c) => c.addRowBefore())}>{tr("Linha acima")}</PopupItem>
            <PopupItem onSelect={() => act((c) => c.addRowAfter())}>{tr("Linha abaixo")}</PopupItem>
            <PopupItem onSelect={() => act((c) => c.deleteRow())}>{tr("Excluir linha")}</PopupItem>
            <PopupItem onSelect={() => act((c) => c.addColumnBefore())}>{tr("Coluna antes")}</PopupItem>
            <PopupItem onSelect={() => act((c) => c.addColumnAfter())}>{tr("Coluna depois")}</PopupItem>
            <PopupItem onSelect={() => act((c) => c.deleteColumn())}>{tr("Excluir coluna")}</PopupItem>
            <PopupItem onSelect={() => act((c) => c.mergeCells())}>{tr("Mesclar")}</PopupItem>
            <PopupItem onSelect={() => act((c) => c.splitCell())}>{tr("Dividir")}</PopupItem>
            <PopupItem onSelect={() => act((c) => c.toggleHeaderRow())}>{tr("Cabeçalho")}</PopupItem>
            <PopupItem onSelect={() => act((c) => c.toggleHeaderColumn())}>{tr("Cabeçalho col.")}</PopupItem>
          </div>
          <div className="text-xs font-medium text-muted-foreground">{tr("Cor da célula")}</div>
          <div className="grid grid-cols-8 gap-1">
            {CELL_BACKGROUNDS.map((entry) => (
              <button
                key={entry.token}
                type="button"
                aria-label={tr(entry.label)}
                title={tr(entry.label)}
                className="size-6 rounded border"
                style={{ backgroundColor: entry.value }}
                onClick={() => act((c) => c.setCellAttribute("background", entry.token === "default" ? null : entry.token))}
              />
            ))}
          </div>
          <PopupItem className="text-destructive" onSelect={() => act((c) => c.deleteTable())}>
            {tr("Excluir tabela")}
          </PopupItem>
        </>
      )}
    </div>
  );
}
