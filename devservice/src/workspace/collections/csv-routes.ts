import { HttpError, sendBody } from "../../http.js";
import { routePath, type Route } from "../../router.js";
import { COLLECTION_LIMITS, importCollectionCsvInputSchema, isUuid } from "../contract.js";
import { inputFrom } from "../request.js";
import { ComputedValues, type StoredCell } from "./computed.js";
import {
  csvCell,
  CsvFormatError,
  csvText,
  matchColumns,
  parseCsv,
  spreadsheetSafe,
  TITLE_COLUMN,
  unescapedCell,
  unknownColumnsMessage,
  valueFromCsv,
} from "./csv.js";
import { viewRecords } from "./listing.js";
import { checkedCellValue } from "./rules.js";
import { recordsOf } from "./state.js";
import type { CollectionContext, Opened } from "./context.js";

const CSV_REQUEST_LIMIT = 4 * COLLECTION_LIMITS.csvBytes + 1024;

/** CSV import and export. */
export function csvRoutes(c: CollectionContext): Route[] {
  const { store, open, openForEdit, activeFieldMap, changed, findView, checkRecordSize, newRecord, idempotent } = c;
  return [
    {
      method: "POST",
      path: routePath("collectionImport"),
      handler: (ctx) => {
        const opened = openForEdit(ctx);
        return idempotent(ctx, opened, CSV_REQUEST_LIMIT, (body) => {
          const input = inputFrom(ctx, body, importCollectionCsvInputSchema);
          return { status: 200, value: importCsv(opened, input.csv) };
        });
      },
    },
    {
      method: "GET",
      path: routePath("collectionExport"),
      handler: (ctx) => {
        const opened = open(ctx);
        const viewId = ctx.url.searchParams.get("viewId");
        if (viewId !== null && !isUuid(viewId)) throw new HttpError(400, "INVALID_INPUT", "Visão inválida.");
        const view = viewId === null ? null : findView(opened, viewId);
        const active = activeFieldMap(opened.document.id);
        const visible = view?.config.visibleFieldIds;
        const columns = [...active.values()].filter(
          (field) => visible === null || visible === undefined || visible.includes(field.id),
        );
        const values = new ComputedValues(store, opened.document.id, opened.readable);
        const live = recordsOf(store, opened.document.id).filter((record) => record.deletedAt === null);
        const records = view === null ? live : viewRecords(live, view, active, values, { applyFilter: true });
        const text = csvText([
          [TITLE_COLUMN, ...columns.map((field) => spreadsheetSafe(field.label))],
          ...records.map((record) => [
            spreadsheetSafe(record.title),
            ...columns.map((field) => csvCell(field, values.value(record, field))),
          ]),
        ]);
        sendBody(ctx.res, 200, "text/csv; charset=utf-8", text, {
          "cache-control": "no-store",
          "content-disposition": contentDisposition(opened.document.title),
        });
      },
    },
  ];

  /** Creates a record per usable row; a row that does not fit is reported with its line number and skipped. */
  function importCsv(opened: Opened, csv: string) {
    const [header, ...rows] = readCsv(csv);
    if (header === undefined) throw new HttpError(400, "INVALID_INPUT", "O arquivo não tem linha de cabeçalho.");
    const active = [...activeFieldMap(opened.document.id).values()];
    const columns = matchColumns(header, active);
    if (columns.unknown.length > 0) {
      throw new HttpError(400, "INVALID_INPUT", unknownColumnsMessage(columns.unknown));
    }
    if (columns.repeated.length > 0) {
      throw new HttpError(400, "INVALID_INPUT", `Colunas repetidas: ${columns.repeated.join(", ")}.`);
    }
    const filled = rows
      .map((cells, index) => ({ cells, line: index + 2 }))
      .filter(({ cells }) => cells.some((cell) => cell.trim() !== ""));
    if (filled.length > COLLECTION_LIMITS.importRows) {
      throw new HttpError(400, "INVALID_INPUT", `Importe até ${COLLECTION_LIMITS.importRows} linhas por vez.`);
    }
    const rejected: { row: number; message: string }[] = [];
    let created = 0;
    for (const { cells, line } of filled) {
      try {
        // More cells than columns means a misplaced separator or quote: the row's values cannot be placed.
        if (cells.slice(header.length).some((cell) => cell.trim() !== "")) {
          throw new HttpError(400, "INVALID_INPUT", "A linha tem mais colunas que o cabeçalho.");
        }
        const title = columns.title === null ? "" : unescapedCell((cells[columns.title] ?? "").trim());
        if (title.length > COLLECTION_LIMITS.titleChars) {
          throw new HttpError(400, "INVALID_INPUT", `O título passa de ${COLLECTION_LIMITS.titleChars} caracteres.`);
        }
        const properties: Record<string, StoredCell> = {};
        for (const [index, field] of columns.fields) {
          const text = unescapedCell((cells[index] ?? "").trim());
          if (text === "" || field.kind === "formula" || field.kind === "rollup") continue;
          const value = valueFromCsv(field, text);
          // An unchecked box is stored as no value.
          if (value === false) continue;
          if (value === null || (typeof value === "string" && value.length > COLLECTION_LIMITS.textChars)) {
            throw new HttpError(400, "INVALID_INPUT", `Valor inválido para o campo "${field.label}".`);
          }
          const checked = checkedCellValue(store, field, value, opened.readable);
          if (checked !== null) properties[field.id] = { value: checked, revision: 1 };
        }
        const record = newRecord(opened, title, properties);
        checkRecordSize(record);
        store.collectionRecords.put(record);
        changed(opened, "record.created", record);
        created += 1;
      } catch (error) {
        if (!(error instanceof HttpError)) throw error;
        rejected.push({ row: line, message: error.message });
      }
    }
    return { created, totalRows: filled.length, rejected };
  }
}

function readCsv(csv: string): string[][] {
  try {
    return parseCsv(csv);
  } catch (error) {
    if (error instanceof CsvFormatError) throw new HttpError(400, "INVALID_INPUT", error.message);
    throw error;
  }
}

const FILE_NAME_CHARS = 100;

/**
 * The Content-Disposition of an export, named after the collection: characters that separate paths, are
 * refused by file systems or end a header (controls, / \\ : * ? " < > |) become "_", leading dots go, and
 * the name is cut to 100 characters; `filename` carries an ASCII form, `filename*` the UTF-8 one
 * percent-encoded as RFC 5987 asks (so an apostrophe or parenthesis cannot end it early).
 */
export function contentDisposition(title: string): string {
  const base =
    Array.from(
      title
        .replace(/[\p{Cc}\p{Cf}\p{Zl}\p{Zp}/\\:*?"<>|]/gu, "_")
        .trim()
        .replace(/^\.+/, ""),
    )
      .slice(0, FILE_NAME_CHARS)
      .join("")
      .trim() || "colecao";
  const name = `${base}.csv`;
  const ascii = name
    .normalize("NFD")
    .replace(/\p{Diacritic}/gu, "")
    .replace(/[^\x20-\x7e]/g, "_");
  const extended = encodeURIComponent(name).replace(/['()*!]/g, (char) => `%${char.charCodeAt(0).toString(16).toUpperCase()}`);
  return `attachment; filename="${ascii}"; filename*=UTF-8''${extended}`;
}
