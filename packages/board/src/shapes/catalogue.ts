/** Element types a catalogue shape can give its element. */
export type ShapeBaseType = "rectangle" | "ellipse" | "diamond";

const CATALOGUE = [
  ["process", "Processo", "rectangle"],
  ["alt-process", "Processo alternativo", "rectangle"],
  ["terminator", "Início ou fim", "rectangle"],
  ["decision", "Decisão", "diamond"],
  ["data", "Dados", "rectangle"],
  ["document", "Documento", "rectangle"],
  ["database", "Banco de dados", "rectangle"],
  ["internal-storage", "Armazenamento interno", "rectangle"],
  ["manual-input", "Entrada manual", "rectangle"],
  ["manual-operation", "Operação manual", "rectangle"],
  ["predefined-process", "Processo predefinido", "rectangle"],
  ["delay", "Atraso", "rectangle"],
  ["display", "Exibição", "rectangle"],
  ["preparation", "Preparação", "rectangle"],
  ["connector", "Conector", "ellipse"],
  ["off-page-connector", "Conector de página", "rectangle"],
  ["merge", "Mesclagem", "rectangle"],
  ["extract", "Extração", "rectangle"],
  ["summing-junction", "Junção de soma", "ellipse"],
  ["collate", "Classificação", "rectangle"],
  ["sort", "Ordenação", "diamond"],
  ["card", "Cartão", "rectangle"],
  ["loop-limit", "Limite de repetição", "rectangle"],
  ["annotation", "Anotação", "rectangle"],
  ["cloud", "Nuvem", "rectangle"],
  ["cross", "Cruzamento", "rectangle"],
  ["hexagon", "Hexágono", "rectangle"],
  ["triangle", "Triângulo", "rectangle"],
  ["trapezoid", "Trapézio", "rectangle"],
  ["uml-object", "Objeto", "rectangle"],
  ["uml-component", "Componente", "rectangle"],
  ["uml-node", "Nó", "rectangle"],
  ["uml-package", "Pacote", "rectangle"],
  ["uml-artifact", "Artefato", "rectangle"],
  ["uml-actor", "Ator", "rectangle"],
  ["uml-use-case", "Caso de uso", "ellipse"],
  ["uml-initial", "Estado inicial", "ellipse"],
  ["uml-final", "Estado final", "ellipse"],
  ["uml-fork", "Bifurcação", "rectangle"],
  ["uml-lifeline", "Linha de vida", "rectangle"],
  ["uml-state", "Estado", "rectangle"],
  ["uml-activation", "Ativação", "rectangle"],
  ["infra-gateway", "Gateway", "rectangle"],
  ["infra-cache", "Cache", "rectangle"],
  ["infra-worker", "Worker", "rectangle"],
  ["infra-load-balancer", "Load balancer", "rectangle"],
  ["infra-bucket", "Object storage", "rectangle"],
  ["infra-topic", "Tópico", "rectangle"],
  ["infra-queue", "Fila", "rectangle"],
] as const satisfies readonly (readonly [string, string, ShapeBaseType])[];

export type ShapeId = (typeof CATALOGUE)[number][0];

export interface ShapeCatalogueEntry {
  id: ShapeId;
  /** The catalogue's own pt-BR name. */
  name: string;
  baseType: ShapeBaseType;
}

/** The shapes in catalogue order. */
export const SHAPE_CATALOGUE: readonly ShapeCatalogueEntry[] = CATALOGUE.map(([id, name, baseType]) => ({
  id,
  name,
  baseType,
}));

const byId = new Map<string, ShapeCatalogueEntry>(SHAPE_CATALOGUE.map((entry) => [entry.id, entry]));

export function isShapeId(value: unknown): value is ShapeId {
  return typeof value === "string" && byId.has(value);
}

export function shapeBaseType(shape: string): ShapeBaseType | undefined {
  return byId.get(shape)?.baseType;
}

export function shapeName(shape: string): string | undefined {
  return byId.get(shape)?.name;
}
