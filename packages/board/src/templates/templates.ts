import { createMindMapElement } from "../scene/factories.ts";
import type { MindMapNode } from "../mindmap/types.ts";
import type { BoardFragment, BoardScene } from "../scene/types.ts";
import { sceneOf, TemplateBuilder, type TemplateTheme, type Tone } from "./builders.ts";

/* The six board templates: titled columns of notes and cards, a mind map and a decision matrix. */

export interface BoardTemplate {
  id: string;
  name: string;
  description: string;
  category: string;
  /** sparkles, calendar, refresh, kanban, network or scale; any other name shows a layout icon. */
  icon: string;
  accent: string;
  accentDark: string;
  createContent(theme: TemplateTheme): BoardFragment;
  createScene(theme: TemplateTheme): BoardScene;
}

type Lines = readonly string[];

function brainstorm(theme: TemplateTheme): BoardFragment {
  const b = new TemplateBuilder(theme);
  const { tones, accent, accentSoft } = b.palette;
  b.column(0, 0, 1120, 780, "Brainstorm", { accent: tones.purple.stroke, size: 22 });
  b.text(36, 54, "Explore o tema antes de partir para a solução.", { width: 620, size: 15, muted: true });
  const centre = b.ellipse(440, 330, 240, 150, "Tema central", {
    fill: accentSoft,
    stroke: accent,
    strokeWidth: 2,
    fontSize: 20,
    textAlign: "center",
  });
  const notes: [number, number, Tone, Lines][] = [
    [86, 120, "blue", ["O que já sabemos?", "Fatos, dados e certezas."]],
    [804, 120, "green", ["Quem é afetado?", "Pessoas, times e expectativas."]],
    [86, 500, "amber", ["Ideias ousadas", "Sem filtro. Combine referências."]],
    [804, 500, "rose", ["Próximo experimento", "O menor teste possível."]],
  ];
  for (const [x, y, tone, lines] of notes) {
    const note = b.note(x, y, lines, { width: 230, height: 150, tone, size: 15 });
    b.connect(centre, note);
  }
  b.text(290, 682, "Quantidade antes de qualidade · sem julgamento · construir sobre ideias.", {
    width: 540,
    size: 13,
    muted: true,
    align: "center",
  });
  return b.fragment();
}

interface BoardColumn {
  label: string;
  tone: Tone;
  entries: readonly Lines[];
}

interface ColumnsLayout {
  title: string;
  subtitle: string;
  width: number;
  rule: Tone;
  columns: readonly [BoardColumn, BoardColumn, BoardColumn];
  footer: string;
  /** Cards in place of notes, in taller columns. */
  cards?: boolean;
}

/** The layout meeting, retrospective and project plan share: a title, three columns and a footer. */
function columns(theme: TemplateTheme, layout: ColumnsLayout): BoardFragment {
  const b = new TemplateBuilder(theme);
  const { tones } = b.palette;
  b.text(0, 0, layout.title, { width: layout.width, size: 32 });
  b.text(0, 60, layout.subtitle, { width: layout.width, size: 15, muted: true });
  b.rule(0, 102, 64, tones[layout.rule].stroke);
  layout.columns.forEach((column, i) => {
    const x = i * 344;
    b.column(x, 136, 320, layout.cards ? 660 : 620, column.label, { accent: tones[column.tone].stroke });
    column.entries.forEach((lines, n) => {
      if (layout.cards) b.card(x + 22, 208 + n * 174, lines[0] ?? "", lines.slice(1).join("\n"));
      else b.note(x + 22, 198 + n * 136, lines, { width: 276, height: 118, tone: column.tone, size: 14 });
    });
  });
  b.text(0, layout.cards ? 824 : 784, layout.footer, { width: 1008, size: 13, muted: true, align: "center" });
  return b.fragment();
}

const meeting = (theme: TemplateTheme) =>
  columns(theme, {
    title: "Reunião de alinhamento",
    subtitle: "Data · participantes · objetivo da conversa",
    width: 900,
    rule: "blue",
    columns: [
      {
        label: "1 · Agenda",
        tone: "blue",
        entries: [
          ["Contexto", "10 min · números e destaques do período."],
          ["Bloqueios", "15 min · o que impede o avanço?"],
          ["Perguntas", "10 min · o que precisa ser decidido hoje?"],
        ],
      },
      {
        label: "2 · Decisões",
        tone: "purple",
        entries: [
          ["Decisão 1", "O que foi decidido?", "Responsável · prazo"],
          ["Decisão 2", "O que foi decidido?", "Responsável · prazo"],
          ["Estacionado", "Tema que fica para depois."],
        ],
      },
      {
        label: "3 · Ações",
        tone: "green",
        entries: [
          ["Ação 1", "O que fazer?", "Quem faz · até quando"],
          ["Ação 2", "O que fazer?", "Quem faz · até quando"],
          ["Próxima reunião", "Data · participantes · pauta"],
        ],
      },
    ],
    footer: "Cada decisão vira uma ação com dono e prazo.",
  });

const retrospective = (theme: TemplateTheme) =>
  columns(theme, {
    title: "Retrospectiva do ciclo",
    subtitle: "O que funcionou, o que melhorar e o que faremos diferente.",
    width: 980,
    rule: "teal",
    columns: [
      {
        label: "1 · Funcionou",
        tone: "green",
        entries: [
          ["Ritual que ajudou", "O que repetir no próximo ciclo?"],
          ["Colaboração positiva", "Quem contribuiu e como?"],
          ["Entrega concluída", "Qual foi o impacto?"],
        ],
      },
      {
        label: "2 · A melhorar",
        tone: "amber",
        entries: [
          ["Ruído de comunicação", "Onde a informação se perdeu?"],
          ["Prazo apertado", "O que criou a pressão?"],
          ["Dependência externa", "Como reduzir a espera?"],
        ],
      },
      {
        label: "3 · Ações e experimentos",
        tone: "purple",
        entries: [
          ["Experimento", "Pequeno, testável e com dono."],
          ["Acompanhamento", "Quem lembra e quando revisamos?"],
          ["Medida", "Como saberemos se funcionou?"],
        ],
      },
    ],
    footer: "Uma ação por melhoria, com dono e data de revisão.",
  });

const projectPlan = (theme: TemplateTheme) =>
  columns(theme, {
    title: "Planejamento do projeto",
    subtitle: "Visão geral do fluxo, do backlog à entrega.",
    width: 980,
    rule: "amber",
    cards: true,
    columns: [
      {
        label: "1 · Backlog",
        tone: "blue",
        entries: [
          ["Definir escopo", "Resultado esperado e critérios de aceite."],
          ["Mapear riscos", "Dependências, premissas e plano B."],
          ["Pesquisar usuários", "Perguntas e principais aprendizados."],
        ],
      },
      {
        label: "2 · Em andamento",
        tone: "amber",
        entries: [
          ["Construir primeira versão", "Responsável · previsão de entrega."],
          ["Validar com usuários", "O que aprender antes do lançamento?"],
        ],
      },
      {
        label: "3 · Concluído",
        tone: "green",
        entries: [
          ["Kickoff realizado", "Alinhamento com o time."],
          ["Pesquisa concluída", "Decisões e aprendizados registrados."],
          ["Primeira entrega", "Validação e próximos ajustes."],
        ],
      },
    ],
    footer: "Atualize os cartões conforme o trabalho avança.",
  });

function mindMap(theme: TemplateTheme): BoardFragment {
  const b = new TemplateBuilder(theme);
  const branches: [string, string, string][] = [
    ["Problema", "Qual dor resolvemos?", "Quem sente essa dor?"],
    ["Pessoas", "Quem participa?", "Quem decide?"],
    ["Solução", "Menor entrega possível", "O que fica fora?"],
    ["Riscos", "O que pode falhar?", "Como mitigar?"],
    ["Métricas", "Como medimos sucesso?", "Qual é a meta?"],
  ];
  const leaf = (id: string, text: string): MindMapNode => ({ id, text, collapsed: false, children: [] });
  const root: MindMapNode = {
    id: "root",
    text: "Ideia central",
    collapsed: false,
    children: branches.map(([text, first, second], i) => ({
      id: `branch-${i + 1}`,
      text,
      collapsed: false,
      side: i % 2 === 0 ? "right" : "left",
      children: [leaf(`branch-${i + 1}-1`, first), leaf(`branch-${i + 1}-2`, second)],
    })),
  };
  b.element((id, zIndex) => ({ ...createMindMapElement({ data: { root, orientation: "horizontal" } }), id, zIndex }));
  return b.fragment();
}

function decision(theme: TemplateTheme): BoardFragment {
  const b = new TemplateBuilder(theme);
  const { tones } = b.palette;
  b.text(0, 0, "Matriz de decisão", { width: 980, size: 32 });
  b.text(0, 60, "Contexto, critérios e opções lado a lado antes de escolher.", { width: 980, size: 15, muted: true });
  b.rule(0, 102, 64, tones.purple.stroke);
  b.column(0, 136, 560, 220, "1 · Contexto", { accent: tones.blue.stroke });
  b.note(22, 200, ["Qual decisão precisa ser tomada?", "Por que agora? O que acontece se não decidirmos?"], {
    width: 516,
    height: 130,
    tone: "blue",
    size: 15,
  });
  b.column(584, 136, 496, 220, "2 · Critérios", { accent: tones.amber.stroke });
  const criteria: Lines[] = [
    ["Impacto", "Alto?"],
    ["Esforço", "Baixo?"],
    ["Risco", "Aceitável?"],
  ];
  criteria.forEach((lines, n) => b.note(606 + n * 152, 200, lines, { width: 140, height: 130, tone: "amber", size: 14 }));
  const options: [string, Tone][] = [
    ["3 · Opção A", "purple"],
    ["4 · Opção B", "teal"],
    ["5 · Não decidir", "rose"],
  ];
  options.forEach(([label, tone], i) => {
    const x = i * 344;
    b.column(x, 388, 320, 360, label, { accent: tones[tone].stroke });
    b.note(x + 22, 452, ["Prós", "Liste o que ganha."], { width: 276, height: 110, tone });
    b.note(x + 22, 576, ["Contras", "Liste o custo e o risco."], { width: 276, height: 110, tone: "neutral" });
  });
  b.column(0, 788, 1080, 180, "6 · Decisão", { accent: tones.green.stroke });
  b.note(22, 852, ["O que foi decidido · quem decide · até quando", "O que precisa ser verdade para revertermos?"], {
    width: 1036,
    height: 94,
    tone: "green",
    size: 15,
  });
  return b.fragment();
}

const template = (
  fields: Omit<BoardTemplate, "createContent" | "createScene">,
  build: (theme: TemplateTheme) => BoardFragment,
): BoardTemplate =>
  Object.freeze({ ...fields, createContent: build, createScene: (theme: TemplateTheme) => sceneOf(build(theme)) });

/** The built-in board templates, in the order the menus offer them. */
export const BOARD_TEMPLATES: readonly BoardTemplate[] = Object.freeze([
  template(
    {
      id: "brainstorm",
      name: "Brainstorm",
      category: "Ideação",
      icon: "sparkles",
      accent: "#6f5bd0",
      accentDark: "#a596f5",
      description: "Perguntas de apoio ao redor de um tema central, com notas coloridas para gerar e agrupar ideias.",
    },
    brainstorm,
  ),
  template(
    {
      id: "meeting",
      name: "Reunião",
      category: "Alinhamento",
      icon: "calendar",
      accent: "#2563eb",
      accentDark: "#7ba7ee",
      description: "Pauta cronometrada, decisões e ações com responsável e prazo.",
    },
    meeting,
  ),
  template(
    {
      id: "retrospective",
      name: "Retrospectiva",
      category: "Melhoria contínua",
      icon: "refresh",
      accent: "#0f766e",
      accentDark: "#6fd0c3",
      description: "Funcionou, a melhorar e ações: uma coluna para cada conversa.",
    },
    retrospective,
  ),
  template(
    {
      id: "project-plan",
      name: "Planejamento de projeto",
      category: "Execução",
      icon: "kanban",
      accent: "#b45309",
      accentDark: "#e3b05c",
      description: "Backlog, em andamento e concluído, com cartões de escopo, risco e validação.",
    },
    projectPlan,
  ),
  template(
    {
      id: "mind-map",
      name: "Mapa mental",
      category: "Ideação",
      icon: "network",
      accent: "#be123c",
      accentDark: "#ef93a1",
      description: "Uma ideia central e cinco ramos para problema, pessoas, solução, riscos e métricas.",
    },
    mindMap,
  ),
  template(
    {
      id: "decision",
      name: "Matriz de decisão",
      category: "Decisão",
      icon: "scale",
      accent: "#4f46e5",
      accentDark: "#9aa7ff",
      description: "Contexto, critérios e opções lado a lado para registrar a escolha e os próximos passos.",
    },
    decision,
  ),
]);

export const boardTemplate = (id: string): BoardTemplate | undefined => BOARD_TEMPLATES.find((entry) => entry.id === id);
