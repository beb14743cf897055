import { defaultElementStyle } from "../../scene/style.ts";
import type { ShapeId } from "../../shapes/catalogue.ts";
import type { LibraryManifest } from "../types.ts";
import { connector, fragmentItem, shapeElement, shapeItems, type Role } from "./factory.ts";

/* The flowchart library: the flowchart shapes and two small model flows. */

const ROLES = {
  start: { fill: "#e9f7ef", stroke: "#2f6b45" },
  process: { fill: "#eee9ff", stroke: "#5b46c4" },
  decision: { fill: "#fff1e3", stroke: "#8a5a2b" },
  data: { fill: "#e8f4fb", stroke: "#0e6f9e" },
  special: { fill: "#f4f1ff", stroke: "#6d4ed6" },
  neutral: { fill: "#f6f5f8", stroke: "#5f5a6b" },
} satisfies Record<string, Role>;

const shape = shapeItems({ borderRadius: 0, fontSize: 15 });

type Row = [
  id: string,
  title: string,
  category: string,
  size: [number, number],
  role: keyof typeof ROLES,
  extra?: { shape?: ShapeId; label?: string },
];

const SHAPES: Row[] = [
  ["start", "Início", "Básico", [170, 70], "start", { shape: "terminator" }],
  ["end", "Fim", "Básico", [170, 70], "start", { shape: "terminator" }],
  ["process", "Processo", "Básico", [180, 90], "process"],
  ["decision", "Decisão", "Básico", [160, 120], "decision", { label: "Decisão" }],
  ["data", "Dados", "Dados", [180, 90], "data"],
  ["document", "Documento", "Dados", [180, 100], "data"],
  ["predefined-process", "Subprocesso", "Operações", [190, 90], "process"],
  ["database", "Banco de dados", "Dados", [150, 110], "data"],
  ["internal-storage", "Armazenamento interno", "Dados", [170, 90], "data"],
  ["manual-input", "Entrada manual", "Dados", [180, 90], "data"],
  ["manual-operation", "Operação manual", "Operações", [180, 90], "special"],
  ["preparation", "Preparação", "Operações", [180, 90], "special"],
  ["delay", "Atraso", "Operações", [170, 90], "special"],
  ["display", "Exibição", "Operações", [180, 90], "special"],
  ["loop-limit", "Limite de repetição", "Operações", [180, 90], "special"],
  ["connector", "Conector", "Conectores", [84, 84], "start", { label: "A" }],
  ["off-page-connector", "Outra página", "Conectores", [140, 100], "start"],
  ["summing-junction", "Junção de soma", "Avançado", [90, 90], "neutral", { label: "" }],
  ["annotation", "Anotação", "Conectores", [170, 90], "neutral"],
  ["collate", "Classificação", "Avançado", [160, 110], "neutral"],
  ["sort", "Ordenação", "Avançado", [160, 120], "decision"],
  ["extract", "Extração", "Avançado", [150, 110], "neutral"],
  ["merge", "Mesclagem", "Avançado", [150, 110], "neutral"],
];

const modelStyle = (role: Role, fontSize: number, borderRadius = 0) =>
  defaultElementStyle({ fill: role.fill, stroke: role.stroke, borderRadius, textAlign: "center", fontSize });

function simpleFlow() {
  const style = (role: Role, radius = 0) => modelStyle(role, 15, radius);
  const elements = [
    shapeElement({
      id: "flow-start",
      x: 0,
      y: 45,
      width: 150,
      height: 80,
      shape: "terminator",
      label: "Início",
      style: style(ROLES.start),
    }),
    shapeElement({
      id: "flow-process",
      x: 205,
      y: 40,
      width: 180,
      height: 90,
      shape: "process",
      label: "Processo",
      zIndex: 2,
      style: style(ROLES.process, 10),
    }),
    shapeElement({
      id: "flow-end",
      x: 440,
      y: 45,
      width: 140,
      height: 80,
      shape: "terminator",
      label: "Fim",
      zIndex: 3,
      style: style(ROLES.start),
    }),
  ];
  const sides = { sourceHandle: "right", targetHandle: "left", curve: "straight" } as const;
  const edges = [
    connector({ id: "flow-start-process", source: "flow-start", target: "flow-process", zIndex: 1, ...sides }),
    connector({ id: "flow-process-end", source: "flow-process", target: "flow-end", zIndex: 2, ...sides }),
  ];
  return fragmentItem("flow", "Fluxo simples", "Modelos", [580, 180], elements, edges);
}

function decisionFlow() {
  const style = (role: Role) => modelStyle(role, 14);
  const at = (
    id: string,
    x: number,
    y: number,
    width: number,
    height: number,
    shape: ShapeId,
    label: string,
    role: Role,
    zIndex: number,
  ) => shapeElement({ id, x, y, width, height, shape, label, zIndex, style: style(role) });
  const elements = [
    at("decision-start", 0, 125, 130, 70, "terminator", "Início", ROLES.start, 1),
    at("decision-question", 185, 100, 150, 120, "decision", "Aprovar?", ROLES.decision, 2),
    at("decision-publish", 410, 20, 170, 80, "process", "Publicar", ROLES.process, 3),
    at("decision-review", 410, 220, 170, 80, "process", "Revisar", ROLES.process, 4),
    at("decision-end", 630, 125, 130, 70, "terminator", "Fim", ROLES.start, 5),
  ];
  const edges = [
    connector({
      id: "decision-e1",
      source: "decision-start",
      target: "decision-question",
      sourceHandle: "right",
      targetHandle: "left",
      curve: "straight",
      zIndex: 1,
    }),
    connector({
      id: "decision-yes",
      source: "decision-question",
      target: "decision-publish",
      sourceHandle: "top",
      targetHandle: "left",
      label: "Sim",
      curve: "step",
      zIndex: 2,
    }),
    connector({
      id: "decision-no",
      source: "decision-question",
      target: "decision-review",
      sourceHandle: "bottom",
      targetHandle: "left",
      label: "Não",
      curve: "step",
      zIndex: 3,
    }),
    connector({
      id: "decision-e4",
      source: "decision-publish",
      target: "decision-end",
      sourceHandle: "right",
      targetHandle: "top",
      curve: "step",
      zIndex: 4,
    }),
    connector({
      id: "decision-e5",
      source: "decision-review",
      target: "decision-end",
      sourceHandle: "right",
      targetHandle: "bottom",
      curve: "step",
      zIndex: 5,
    }),
  ];
  return fragmentItem("decision-flow", "Fluxo com decisão", "Modelos", [760, 330], elements, edges);
}

export const FLOW_LIBRARY: LibraryManifest = {
  formatVersion: 1,
  id: "vindra.flow",
  version: "0.3.0",
  name: "Fluxograma",
  description: "Formas e conexões para processos, decisões, dados e etapas.",
  license: "CC-BY-4.0",
  compatibility: { board: ">=0.1 <1" },
  items: [
    ...SHAPES.map(([id, title, category, size, role, extra]) =>
      shape({ id, title, category, size, role: ROLES[role], ...extra }),
    ),
    simpleFlow(),
    decisionFlow(),
  ],
};
