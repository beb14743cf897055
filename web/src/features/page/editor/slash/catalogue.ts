import type { Editor, JSONContent } from "@tiptap/core";
import { NodeSelection } from "@tiptap/pm/state";
import { defaultMindMap } from "@vindra/board/mind-map";
import { DEFAULT_CALLOUT_EMOJI, defaultFlow, defaultTimeline } from "../../model";
import type { CommandTarget, PageInsertionFlows } from "../flows";
import { UI_EVENT } from "../meta";

export type SlashGroup = "Básico" | "Mídia" | "Layout e avançado";
export const SLASH_GROUPS: readonly SlashGroup[] = ["Básico", "Mídia", "Layout e avançado"];

export interface SlashCommand {
  id: string;
  title: string;
  description: string;
  keywords: readonly string[];
  group: SlashGroup;
  run: (target: CommandTarget) => void;
}

/** A chain on one transaction marked as the user's, with the typed trigger removed first. */
function chainFor({ editor, range }: CommandTarget) {
  const chain = editor.chain().focus().setMeta(UI_EVENT, "slash");
  return range ? chain.deleteRange(range) : chain;
}

const paragraph = (): JSONContent => ({ type: "paragraph" });
const columns = (count: number): JSONContent => ({
  type: "columnList",
  attrs: { cols: count },
  content: Array.from({ length: count }, () => ({ type: "column", content: [paragraph()] })),
});

/** Structured blocks go after a selected node, else at the caret, as an inserted atom. */
function insertStructured(target: CommandTarget, content: JSONContent): void {
  const chain = chainFor(target).setMeta(UI_EVENT, "insertAtomBlock");
  const { selection } = target.editor.state;
  if (selection instanceof NodeSelection && !target.range) chain.insertContentAt(selection.to, content).run();
  else chain.insertContent(content).run();
}

function flowCommand(flow: ((editor: Editor) => void) | undefined) {
  return flow === undefined
    ? undefined
    : (target: CommandTarget) => {
        if (target.range) chainFor(target).run();
        flow(target.editor);
      };
}

interface Definition extends Omit<SlashCommand, "run"> {
  run: ((target: CommandTarget) => void) | undefined;
}

/** The catalogue, in order; commands whose flow is missing are left out. */
export function slashCommands(flows: PageInsertionFlows = {}): SlashCommand[] {
  const definitions: Definition[] = [
    {
      id: "paragraph",
      title: "Texto",
      description: "Comece a escrever em texto simples",
      keywords: ["parágrafo", "texto", "paragrafo"],
      group: "Básico",
      run: (t) => chainFor(t).setParagraph().run(),
    },
    {
      id: "heading-1",
      title: "Título 1",
      description: "Título grande de seção",
      keywords: ["título", "heading", "h1", "titulo"],
      group: "Básico",
      run: (t) => chainFor(t).setHeading({ level: 1 }).run(),
    },
    {
      id: "heading-2",
      title: "Título 2",
      description: "Título médio de seção",
      keywords: ["título", "heading", "h2", "titulo"],
      group: "Básico",
      run: (t) => chainFor(t).setHeading({ level: 2 }).run(),
    },
    {
      id: "heading-3",
      title: "Título 3",
      description: "Título pequeno de seção",
      keywords: ["título", "heading", "h3", "titulo"],
      group: "Básico",
      run: (t) => chainFor(t).setHeading({ level: 3 }).run(),
    },
    {
      id: "bullet-list",
      title: "Lista com marcadores",
      description: "Crie uma lista simples",
      keywords: ["bullet", "marcadores", "lista"],
      group: "Básico",
      run: (t) => chainFor(t).toggleBulletList().run(),
    },
    {
      id: "ordered-list",
      title: "Lista numerada",
      description: "Crie uma lista numerada",
      keywords: ["número", "ordenada", "lista", "numero"],
      group: "Básico",
      run: (t) => chainFor(t).toggleOrderedList().run(),
    },
    {
      id: "task-list",
      title: "Lista de tarefas",
      description: "Acompanhe o que precisa ser feito",
      keywords: ["checkbox", "tarefa", "checklist"],
      group: "Básico",
      run: (t) => chainFor(t).toggleTaskList().run(),
    },
    {
      id: "blockquote",
      title: "Citação",
      description: "Destaque uma citação",
      keywords: ["quote", "citação", "citacao"],
      group: "Básico",
      run: (t) => chainFor(t).toggleBlockquote().run(),
    },
    {
      id: "code-block",
      title: "Código",
      description: "Insira um bloco de código com destaque de sintaxe",
      keywords: ["código", "code", "trecho"],
      group: "Básico",
      run: (t) => chainFor(t).toggleCodeBlock().run(),
    },
    {
      id: "divider",
      title: "Divisor",
      description: "Separe seções com uma linha",
      keywords: ["linha", "separador", "divisor"],
      group: "Básico",
      run: (t) => chainFor(t).setHorizontalRule().run(),
    },
    {
      id: "table",
      title: "Tabela",
      description: "Organize informações em linhas e colunas",
      keywords: ["table", "tabela"],
      group: "Básico",
      run: (t) => chainFor(t).insertTable({ rows: 3, cols: 3, withHeaderRow: true }).run(),
    },
    {
      id: "image",
      title: "Imagem",
      description: "Envie um arquivo ou cole uma URL",
      keywords: ["foto", "imagem", "image", "upload"],
      group: "Mídia",
      run: flowCommand(flows.openImageDialog),
    },
    {
      id: "reference",
      title: "Referência",
      description: "Conecte uma página ou quadro",
      keywords: ["página", "quadro", "documento", "referência", "referencia", "link"],
      group: "Mídia",
      run: flowCommand(flows.openReferencePicker),
    },
    {
      id: "callout",
      title: "Destaque",
      description: "Um bloco colorido para avisos e ideias",
      keywords: ["callout", "destaque", "aviso", "nota", "informação", "informacao"],
      group: "Layout e avançado",
      run: (t) =>
        chainFor(t)
          .insertContent({ type: "callout", attrs: { tone: "info", emoji: DEFAULT_CALLOUT_EMOJI }, content: [paragraph()] })
          .run(),
    },
    {
      id: "details",
      title: "Alternância",
      description: "Oculte detalhes dentro de um bloco expansível",
      keywords: ["toggle", "details", "expansível", "expansivel", "acordeão", "acordeao"],
      group: "Layout e avançado",
      run: (t) =>
        chainFor(t)
          .insertContent({
            type: "details",
            content: [{ type: "detailsSummary" }, { type: "detailsContent", content: [paragraph()] }],
          })
          .run(),
    },
    {
      id: "columns-2",
      title: "Duas colunas",
      description: "Divida o conteúdo em duas colunas",
      keywords: ["colunas", "layout", "duas", "grid"],
      group: "Layout e avançado",
      run: (t) => chainFor(t).insertContent(columns(2)).run(),
    },
    {
      id: "columns-3",
      title: "Três colunas",
      description: "Divida o conteúdo em três colunas",
      keywords: ["colunas", "layout", "três", "tres", "grid"],
      group: "Layout e avançado",
      run: (t) => chainFor(t).insertContent(columns(3)).run(),
    },
    {
      id: "columns-4",
      title: "Quatro colunas",
      description: "Divida o conteúdo em quatro colunas",
      keywords: ["colunas", "layout", "quatro", "grid"],
      group: "Layout e avançado",
      run: (t) => chainFor(t).insertContent(columns(4)).run(),
    },
    {
      id: "toc",
      title: "Sumário",
      description: "Navegue pelos títulos desta página",
      keywords: ["sumário", "indice", "tabela", "de", "conteúdo", "sumario", "toc"],
      group: "Layout e avançado",
      run: (t) => chainFor(t).insertContent({ type: "tableOfContents" }).run(),
    },
    {
      id: "board-embed",
      title: "Quadro incorporado",
      description: "Renderize e edite um quadro ou seção dentro da página",
      keywords: ["quadro", "board", "mini", "board", "diagrama", "embed", "incorporado", "canvas"],
      group: "Layout e avançado",
      run: flowCommand(flows.openBoardPicker),
    },
    {
      id: "collection-new",
      title: "Nova coleção",
      description: "Crie uma coleção filha desta página e incorpore a visão aqui",
      keywords: ["nova", "colecao", "collection", "database", "tabela", "criar", "registros", "banco"],
      group: "Layout e avançado",
      run: flowCommand(flows.createCollectionEmbed),
    },
    {
      id: "collection-embed",
      title: "Visão de coleção",
      description: "Mostre registros de uma coleção nesta página, com os filtros da visão",
      keywords: ["colecao", "collection", "tabela", "registros", "banco", "view", "visao", "incorporado", "embed", "database"],
      group: "Layout e avançado",
      run: flowCommand(flows.openCollectionEmbedChooser),
    },
    {
      id: "new-board",
      title: "Novo quadro",
      description: "Crie um quadro como filho desta página e incorpore-o aqui",
      keywords: ["novo", "quadro", "board", "criar", "kanban", "canvas"],
      group: "Layout e avançado",
      run: flowCommand(flows.createBoardEmbed),
    },
    {
      id: "mind-map",
      title: "Mapa mental",
      description: "Organize ideias em ramos conectados",
      keywords: ["mapa", "mental", "mind", "map", "brainstorm", "ideias", "ramos"],
      group: "Layout e avançado",
      run: (t) => insertStructured(t, { type: "mindMap", attrs: { data: defaultMindMap() } }),
    },
    {
      id: "timeline",
      title: "Linha do tempo",
      description: "Organize marcos e entregas em ordem cronológica",
      keywords: ["linha", "do", "tempo", "timeline", "cronologia", "marcos", "datas", "eventos"],
      group: "Layout e avançado",
      run: (t) => insertStructured(t, { type: "timeline", attrs: { data: defaultTimeline() } }),
    },
    {
      id: "flow-diagram",
      title: "Diagrama de fluxo",
      description: "Conecte etapas e decisões em um fluxo simples",
      keywords: ["diagrama", "fluxo", "flowchart", "processo", "etapas", "decisão", "decisao"],
      group: "Layout e avançado",
      run: (t) => insertStructured(t, { type: "flowDiagram", attrs: { data: defaultFlow() } }),
    },
  ];
  return definitions.filter((definition): definition is SlashCommand => definition.run !== undefined);
}

/** The commands the toolbar's insert menu offers, in catalogue order. */
export const INSERT_MENU_IDS = [
  "image",
  "reference",
  "callout",
  "details",
  "columns-2",
  "columns-3",
  "columns-4",
  "toc",
  "board-embed",
  "collection-new",
  "collection-embed",
  "timeline",
  "flow-diagram",
  "divider",
  "code-block",
  "table",
] as const;

export const SLASH_COMMAND_COUNT = 26;

/** Accents dropped and lower case by Portuguese rules. */
export const fold = (text: string): string => text.normalize("NFD").replace(/\p{M}/gu, "").toLocaleLowerCase("pt-BR");

/** The typed query without its leading slashes, trimmed. */
export const cleanQuery = (query: string): string => query.replace(/^\/+/, "").trim();

/** Commands whose title, description and keywords, folded and joined, contain the folded query. */
export function filterCommands(
  commands: readonly SlashCommand[],
  query: string,
  translate: (text: string) => string = (text) => text,
): SlashCommand[] {
  const needle = fold(cleanQuery(query));
  if (needle === "") return [...commands];
  return commands.filter((command) =>
    fold([translate(command.title), translate(command.description), ...command.keywords].join(" ")).includes(needle),
  );
}
