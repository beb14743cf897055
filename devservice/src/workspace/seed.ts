import { SEEDED_USERS } from "../users.js";
import type { Fixture } from "./fixture.js";

const [ANA, OLIVER, LUCIA] = SEEDED_USERS.map((user) => user.sub) as [string, string, string];

/** Workspaces of the development service at start and after a reset. */
export const SEED = {
  product: "3d291acf-5037-466c-8b66-0754e777a8ba",
  personal: "41740bf8-dfab-4c6c-8777-40173e90a6e9",
  marketing: "a6d478a6-3098-4269-9d55-62a43f452e1e",
  roadmap: "a649721a-949d-40bb-9991-0a75c1bb4908",
  launch: "ac1a674e-afb2-445d-b1a5-463dcf0ef307",
  retro: "7e2e1099-f30d-4112-a71d-d93ac534eedd",
  architecture: "d201c441-63b4-431b-8281-fcbc0498b480",
  backlog: "afa92317-a1a6-4948-bf5c-55710c61bbcf",
  privateNotes: "8232a2a8-6725-4666-a6e3-45134bc4f312",
  oldDraft: "a73c325b-e263-4d74-9caa-bdda689cd75b",
  recentlyTrashed: "dbef36c0-ae2c-4032-867a-69e55bd1f893",
  readingList: "22bfe021-1228-4bc4-aac4-263e9ca12671",
  campaign: "d6b02ffd-40b7-4efd-80e3-1ef07a0f1a9f",
} as const;

export const DEFAULT_FIXTURE: Fixture = {
  workspaces: [
    { id: SEED.product, name: "Produto Vindra", kind: "team", createdDaysAgo: 120 },
    { id: SEED.personal, name: "Espaço de Ana", kind: "personal", createdDaysAgo: 200 },
    { id: SEED.marketing, name: "Marketing", kind: "team", createdDaysAgo: 90 },
  ],
  members: [
    { workspaceId: SEED.product, userId: ANA, role: "owner", createdDaysAgo: 120 },
    { workspaceId: SEED.product, userId: OLIVER, role: "editor", createdDaysAgo: 110 },
    { workspaceId: SEED.product, userId: LUCIA, role: "viewer", createdDaysAgo: 45 },
    { workspaceId: SEED.personal, userId: ANA, role: "owner", createdDaysAgo: 200 },
    { workspaceId: SEED.marketing, userId: OLIVER, role: "owner", createdDaysAgo: 90 },
    { workspaceId: SEED.marketing, userId: ANA, role: "editor", createdDaysAgo: 80 },
  ],
  documents: [
    { id: SEED.roadmap, workspaceId: SEED.product, kind: "page", title: "Roteiro 2025", icon: "🗺️", createdBy: ANA, createdDaysAgo: 100, updatedDaysAgo: 2 },
    { id: SEED.launch, workspaceId: SEED.product, kind: "page", title: "Lançamento do editor", parentId: SEED.roadmap, createdBy: OLIVER, createdDaysAgo: 60, updatedDaysAgo: 1 },
    { id: SEED.retro, workspaceId: SEED.product, kind: "page", title: "Retrospectiva do trimestre", parentId: SEED.roadmap, createdBy: ANA, createdDaysAgo: 20, updatedDaysAgo: 5 },
    { id: SEED.architecture, workspaceId: SEED.product, kind: "board", title: "Quadro de arquitetura", createdBy: OLIVER, createdDaysAgo: 70, updatedDaysAgo: 3 },
    { id: SEED.backlog, workspaceId: SEED.product, kind: "collection", title: "Backlog", icon: "📋", createdBy: ANA, createdDaysAgo: 90, updatedDaysAgo: 1 },
    { id: SEED.privateNotes, workspaceId: SEED.product, kind: "page", title: "Notas pessoais", visibility: "restricted", createdBy: ANA, createdDaysAgo: 15, updatedDaysAgo: 4 },
    { id: SEED.oldDraft, workspaceId: SEED.product, kind: "page", title: "Rascunho antigo", createdBy: OLIVER, createdDaysAgo: 80, updatedDaysAgo: 40, deletedDaysAgo: 40, version: 2 },
    { id: SEED.recentlyTrashed, workspaceId: SEED.product, kind: "board", title: "Esboço descartado", createdBy: ANA, createdDaysAgo: 10, updatedDaysAgo: 2, deletedDaysAgo: 2, version: 2 },
    { id: SEED.readingList, workspaceId: SEED.personal, kind: "page", title: "Lista de leitura", createdBy: ANA, createdDaysAgo: 150, updatedDaysAgo: 8 },
    { id: SEED.campaign, workspaceId: SEED.marketing, kind: "page", title: "Campanha de lançamento", createdBy: OLIVER, createdDaysAgo: 50, updatedDaysAgo: 6 },
  ],
  pages: [
    {
      documentId: SEED.roadmap,
      revisions: [
        { html: "<h1>Roteiro 2025</h1><p>Metas do ano.</p>", by: ANA, daysAgo: 30 },
        { html: "<h1>Roteiro 2025</h1><p>Metas do ano: editor colaborativo, quadros e coleções.</p>", by: ANA, daysAgo: 2 },
      ],
    },
    {
      documentId: SEED.launch,
      revisions: [
        {
          html: `<p>Plano de ação para o lançamento, revisado com <span data-type="mention">@[Ana Souza](${ANA})</span>.</p>`,
          by: OLIVER,
          daysAgo: 1,
        },
      ],
    },
    { documentId: SEED.retro, revisions: [{ html: "<p>O que funcionou, o que mudar e próximos passos.</p>", by: ANA, daysAgo: 5 }] },
    { documentId: SEED.privateNotes, revisions: [{ html: "<p>Ideias soltas para a próxima reunião.</p>", by: ANA, daysAgo: 4 }] },
    { documentId: SEED.readingList, revisions: [{ html: "<ul><li>Design de interfaces</li><li>Sistemas distribuídos</li></ul>", by: ANA, daysAgo: 8 }] },
    { documentId: SEED.campaign, revisions: [{ html: "<p>Público, canais e calendário da campanha.</p>", by: OLIVER, daysAgo: 6 }] },
  ],
  boards: [
    {
      documentId: SEED.architecture,
      by: OLIVER,
      daysAgo: 3,
      scene: {
        version: 1,
        elements: [
          { id: "desktop", type: "rectangle", x: 0, y: 0, width: 200, height: 110, zIndex: 1, label: "Cliente desktop" },
          { id: "api", type: "rectangle", x: 320, y: 0, width: 200, height: 110, zIndex: 2, label: "API do Vindra" },
          { id: "database", type: "ellipse", x: 640, y: 0, width: 200, height: 110, zIndex: 3, label: "Banco de dados" },
          { id: "limits", type: "note", x: 320, y: 180, width: 220, height: 140, zIndex: 4, text: "Revisar os limites de taxa antes do lançamento." },
        ],
        edges: [
          { id: "desktop-api", source: "desktop", target: "api", label: "HTTPS" },
          { id: "api-database", source: "api", target: "database" },
        ],
        background: "#fbfaf7",
      },
    },
  ],
  notifications: [
    {
      id: "d71981a5-261b-473a-96ac-12a89c7fdfba",
      recipientId: ANA,
      documentId: SEED.launch,
      type: "mention",
      source: "page-body",
      actorId: OLIVER,
      snippet: "Plano de ação para o lançamento, revisado com @Ana Souza.",
      createdDaysAgo: 1,
    },
    {
      id: "fc30dfb4-bffa-4297-9f1b-67b158d7c807",
      recipientId: ANA,
      documentId: SEED.retro,
      type: "reply",
      source: "comment",
      commentId: "bdff95f8-8eaa-4db7-bffa-f7ec0e2383af",
      blockId: "d89e09fc-5963-46b7-8320-3d2aea5bfa5e",
      actorId: LUCIA,
      snippet: "Concordo, vamos levar isso para a próxima sprint.",
      createdDaysAgo: 3,
      read: true,
    },
  ],
  preferences: {},
};
