// One workspace of collections for the collection screen's tests in either engine: "Tarefas", a table of more
// than one page of records with a number, a checkbox and a date field, one record in the trash; "Quadro de
// tarefas", a kanban grouped by a select field, with a card in its first option and one whose option is gone;
// and "Notas", a page showing "Tarefas" in a collection block.
import { SEEDED } from "./session-site.js";

export const WS = "5c0d1e2f-3a4b-4c5d-8e6f-7a8b9c0d1e2f";
export const COLL = "0a1b2c3d-0000-4000-8000-0000000000c1";
export const POINTS = "0a1b2c3d-0000-4000-8000-0000000000f1";
export const DONE = "0a1b2c3d-0000-4000-8000-0000000000f2";
export const DUE = "0a1b2c3d-0000-4000-8000-0000000000f4";
export const record = (n: number) => `0a1b2c3d-0000-4000-8000-${String(1000 + n).padStart(12, "0")}`;
/** "Primeira tarefa", with no cell. */
export const FIRST = record(0);
/** "Tarefa 1", its box checked. */
export const CHECKED = record(1);
const TRASHED = record(99);
export const RECORDS = `/api/workspaces/${WS}/collections/${COLL}/records`;
export const BOARD = "0a1b2c3d-0000-4000-8000-0000000000c2";
export const STATUS = "0a1b2c3d-0000-4000-8000-0000000000f3";
export const OPTION_A = "0a1b2c3d-0000-4000-8000-0000000000a1";
export const OPTION_B = "0a1b2c3d-0000-4000-8000-0000000000a2";
const GONE_OPTION = "0a1b2c3d-0000-4000-8000-0000000000a9";
/** "Cartão em A". */
export const CARD = "0a1b2c3d-0000-4000-8000-000000002001";
export const NOTES = "0a1b2c3d-0000-4000-8000-0000000000d1";

const ANA = SEEDED.ana.sub;

export const COLLECTION_FIXTURE = {
  workspaces: [{ id: WS, name: "Registros" }],
  members: [
    { workspaceId: WS, userId: ANA, role: "owner" },
    { workspaceId: WS, userId: SEEDED.oliver.sub, role: "editor" },
  ],
  documents: [
    { id: COLL, workspaceId: WS, kind: "collection", title: "Tarefas", createdBy: ANA },
    { id: BOARD, workspaceId: WS, kind: "collection", title: "Quadro de tarefas", createdBy: ANA },
    { id: NOTES, workspaceId: WS, kind: "page", title: "Notas", createdBy: ANA },
  ],
  pages: [
    {
      documentId: NOTES,
      revisions: [
        {
          html: `<div data-vindra-collection data-collection-id="${COLL}" data-title="Tarefas"></div><p></p>`,
          by: ANA,
          daysAgo: 1,
        },
      ],
    },
  ],
  collections: [
    {
      documentId: COLL,
      fields: [
        { id: POINTS, label: "Pontos", kind: "number" },
        { id: DONE, label: "Feito", kind: "checkbox" },
        { id: DUE, label: "Entrega", kind: "date" },
      ],
      records: [
        // More than one page of the service's 50, in creation order.
        ...Array.from({ length: 51 }, (_, n) => ({
          id: record(n),
          title: n === 0 ? "Primeira tarefa" : n === 7 ? "Única achada" : `Tarefa ${n}`,
          cells: n === 1 ? { [DONE]: true } : {},
          by: ANA,
        })),
        { id: TRASHED, title: "Descartada", by: ANA, deletedDaysAgo: 1 },
      ],
    },
    {
      documentId: BOARD,
      fields: [
        {
          id: STATUS,
          label: "Status",
          kind: "select",
          settings: {
            options: [
              { id: OPTION_A, label: "A", color: "red" },
              { id: OPTION_B, label: "B" },
            ],
          },
        },
      ],
      views: [{ id: "0a1b2c3d-0000-4000-8000-0000000000b1", name: "Quadro", layout: "kanban", config: { groupFieldId: STATUS } }],
      records: [
        { id: CARD, title: "Cartão em A", cells: { [STATUS]: OPTION_A }, by: ANA },
        { id: record(1002), title: "Opção apagada", cells: { [STATUS]: GONE_OPTION }, by: ANA },
      ],
    },
  ],
};
