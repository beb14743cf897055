import { getHTMLFromFragment, type JSONContent } from "@tiptap/core";
import { Node as TreeNode } from "@tiptap/pm/model";
import { pageSchema } from "../../page";
import type { Translate } from "../workspace-rules";

/* The starting structures a page can be created from, as plain data, and the tree each one becomes. */

export type TemplateId = "blank" | "meeting" | "project" | "retro" | "decision";

/** One block of a template, its texts in Portuguese until they pass through the translation. */
export type TemplateBlock =
  | { kind: "heading"; text: string }
  | { kind: "paragraph"; text: string }
  | { kind: "bulletList" | "orderedList" | "taskList"; items: readonly string[] }
  | { kind: "callout"; emoji: string; text: string };

export interface PageTemplate {
  id: TemplateId;
  title: string;
  defaultTitle: string;
  description: string;
  emoji: string;
  /** The blocks of the created page; none for a page that starts empty. */
  content: readonly TemplateBlock[] | null;
}

export const PAGE_TEMPLATES: readonly PageTemplate[] = [
  {
    id: "blank",
    title: "Página em branco",
    defaultTitle: "Nova página",
    emoji: "📄",
    description: "Comece do zero, com o editor e o menu / à disposição.",
    content: null,
  },
  {
    id: "meeting",
    title: "Reunião",
    defaultTitle: "Reunião",
    emoji: "📅",
    description: "Pauta, decisões e ações para conduzir e registrar o encontro.",
    content: [
      { kind: "heading", text: "Pauta" },
      { kind: "bulletList", items: ["Contexto e objetivos", "Assuntos principais", "Próximos passos"] },
      { kind: "heading", text: "Decisões" },
      { kind: "paragraph", text: "Registre aqui o que foi decidido e quem participou." },
      { kind: "heading", text: "Ações" },
      {
        kind: "taskList",
        items: ["Definir responsável pela próxima etapa", "Compartilhar este registro com o time", "Agendar a próxima conversa"],
      },
      { kind: "callout", emoji: "📌", text: "Use este bloco para destacar um ponto que não pode ser esquecido." },
    ],
  },
  {
    id: "project",
    title: "Plano de projeto",
    defaultTitle: "Plano de projeto",
    emoji: "🗂️",
    description: "Objetivo, escopo, marcos e tarefas em uma estrutura simples.",
    content: [
      { kind: "heading", text: "Objetivo" },
      { kind: "paragraph", text: "Descreva o resultado esperado e como saberemos que o projeto funcionou." },
      { kind: "heading", text: "Escopo" },
      { kind: "bulletList", items: ["O que está incluído", "O que não está incluído", "Dependências e riscos"] },
      { kind: "heading", text: "Marcos" },
      { kind: "taskList", items: ["Início", "Primeira entrega", "Validação com as pessoas", "Lançamento"] },
      { kind: "heading", text: "Próximos passos" },
      { kind: "paragraph", text: "Transforme cada próximo passo em uma tarefa com responsável e prazo." },
    ],
  },
  {
    id: "retro",
    title: "Retrospectiva",
    defaultTitle: "Retrospectiva",
    emoji: "🔁",
    description: "O que funcionou, o que não funcionou e o que experimentar.",
    content: [
      { kind: "heading", text: "O que funcionou" },
      { kind: "bulletList", items: ["Um ponto positivo do período"] },
      { kind: "heading", text: "O que não funcionou" },
      { kind: "bulletList", items: ["Um atrito que merece atenção"] },
      { kind: "heading", text: "Ideias para experimentar" },
      { kind: "bulletList", items: ["Uma mudança pequena e testável"] },
      { kind: "callout", emoji: "🎯", text: "Combine uma ação por ideia e revise na próxima retrospectiva." },
    ],
  },
  {
    id: "decision",
    title: "Registro de decisão",
    defaultTitle: "Decisão",
    emoji: "⚖️",
    description: "Contexto, opções consideradas, decisão e consequências.",
    content: [
      { kind: "heading", text: "Contexto" },
      { kind: "paragraph", text: "Por que esta decisão precisa ser tomada agora?" },
      { kind: "heading", text: "Opções consideradas" },
      { kind: "orderedList", items: ["Opção A", "Opção B", "Não decidir agora"] },
      { kind: "heading", text: "Decisão" },
      { kind: "paragraph", text: "Descreva a escolha, quem decidiu e a data." },
      { kind: "heading", text: "Consequências" },
      { kind: "bulletList", items: ["O que muda a partir de agora", "O que precisamos acompanhar"] },
    ],
  },
];

const paragraph = (text: string): JSONContent => ({ type: "paragraph", content: [{ type: "text", text }] });

function blockTree(block: TemplateBlock, tr: Translate): JSONContent {
  switch (block.kind) {
    case "heading":
      return { type: "heading", attrs: { level: 2 }, content: [{ type: "text", text: tr(block.text) }] };
    case "paragraph":
      return paragraph(tr(block.text));
    case "callout":
      return { type: "callout", attrs: { tone: "info", emoji: block.emoji }, content: [paragraph(tr(block.text))] };
    case "taskList":
      return {
        type: "taskList",
        content: block.items.map((item) => ({ type: "taskItem", attrs: { checked: false }, content: [paragraph(tr(item))] })),
      };
    default:
      return { type: block.kind, content: block.items.map((item) => ({ type: "listItem", content: [paragraph(tr(item))] })) };
  }
}

/** The first content of a page made from a template: its tree and the HTML readers without an editor use. */
export interface TemplateBody {
  json: JSONContent;
  html: string;
}

/**
 * The template's page as the page schema holds it, with every attribute filled in, and its HTML drawn from
 * that same tree; null for a template without content. A tree the schema refuses throws.
 */
export function templateBody(template: PageTemplate, tr: Translate): TemplateBody | null {
  if (template.content === null) return null;
  const schema = pageSchema();
  const doc = TreeNode.fromJSON(schema, { type: "doc", content: template.content.map((block) => blockTree(block, tr)) });
  doc.check();
  return { json: doc.toJSON() as JSONContent, html: getHTMLFromFragment(doc.content, schema) };
}
