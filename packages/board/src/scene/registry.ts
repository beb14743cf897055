import { BoardElementRegistryError, quoted } from "./errors.ts";
import { isFiniteNumber } from "./values.ts";
import type { BuiltInElementType, CustomElement, JsonObject } from "./types.ts";

/** A drawing primitive in absolute board coordinates, for picture export. */
export type ExportPrimitive =
  | {
      kind: "rect";
      x: number;
      y: number;
      width: number;
      height: number;
      fill?: string;
      stroke?: string;
      /** Default 1. */
      strokeWidth?: number;
      /** At most half the smaller side. */
      radius?: number;
    }
  | {
      kind: "text";
      x: number;
      y: number;
      width: number;
      height: number;
      text: string;
      /** Default: the element's stroke. */
      color?: string;
      fontSize?: number;
      fontFamily?: string;
      align?: "left" | "center" | "right";
      verticalAlign?: "top" | "middle" | "bottom";
      bold?: boolean;
      maxLines?: number;
    };

/** Turns data of one version into data of the next. */
export type ElementDataMigration = (data: JsonObject) => unknown;

/**
 * A registered element type. `View` is whatever the canvas renders outside types with; this
 * package never looks at it.
 */
export interface ElementTypeDefinition<View = unknown> {
  type: string;
  name: string;
  schemaVersion: number;
  builtIn?: boolean;
  defaultSize?: { width: number; height: number };
  /** Keyed by the source version as a decimal text ("1", "2", ...), each below schemaVersion. */
  migrations?: Readonly<Record<string, ElementDataMigration>>;
  createData?: () => JsonObject;
  /** Validates data of the current version; answering nothing keeps the data. */
  parse?: (data: JsonObject) => JsonObject | undefined;
  export?: (element: CustomElement) => ExportPrimitive[] | undefined;
  component?: View;
}

export interface ElementTypeRegistry<View = unknown> {
  readonly version: 1;
  /** A registered outside definition first, else the built-in one. */
  get(type: string): ElementTypeDefinition<View> | undefined;
  has(type: string): boolean;
  /** Built-in definitions in their order, then the registered ones in registration order. */
  list(): ElementTypeDefinition<View>[];
  /** A new registry with the definition added; this one is unchanged. */
  register(definition: ElementTypeDefinition<View>): ElementTypeRegistry<View>;
}

const BUILT_IN_TABLE: readonly [BuiltInElementType, string, number, number][] = [
  ["rectangle", "Retângulo", 180, 110],
  ["ellipse", "Elipse", 180, 110],
  ["diamond", "Losango", 160, 130],
  ["text", "Texto", 280, 64],
  ["note", "Nota adesiva", 220, 200],
  ["pen", "Desenho livre", 120, 60],
  ["image", "Imagem", 320, 220],
  ["card", "Cartão", 320, 190],
  ["frame", "Seção", 640, 420],
  ["mindmap", "Mapa mental", 900, 320],
];

const BUILT_IN_DEFINITIONS: readonly ElementTypeDefinition<never>[] = BUILT_IN_TABLE.map(([type, name, width, height]) =>
  Object.freeze({ type, name, schemaVersion: 1, builtIn: true, defaultSize: Object.freeze({ width, height }) }),
);

const builtInTypes = new Set<string>(BUILT_IN_TABLE.map(([type]) => type));

export function isBuiltInType(type: string): type is BuiltInElementType {
  return builtInTypes.has(type);
}

const MIGRATION_KEY = /^[1-9][0-9]*$/;

function validateDefinition(definition: ElementTypeDefinition<unknown>): void {
  const fail = (message: string): never => {
    throw new BoardElementRegistryError(message);
  };
  const { type } = definition;
  if (typeof type !== "string" || type === "" || type.trim() !== type) {
    fail("O tipo do elemento precisa de um identificador sem espaços nas pontas.");
  }
  const t = quoted(type);
  if (type === "custom") fail(`O tipo ${t} é reservado para elementos externos.`);
  if (isBuiltInType(type)) fail(`O tipo ${t} é embutido e não pode ser substituído pelo registry.`);
  if (typeof definition.name !== "string" || definition.name.trim() === "") {
    fail(`O tipo ${t} precisa de um nome legível.`);
  }
  const { schemaVersion } = definition;
  if (!Number.isSafeInteger(schemaVersion) || schemaVersion < 1) {
    fail(`O tipo ${t} precisa de uma schemaVersion inteira e positiva.`);
  }
  const size = definition.defaultSize;
  if (size !== undefined) {
    const positive = (v: unknown) => isFiniteNumber(v) && v > 0;
    if (!positive(size.width) || !positive(size.height)) fail(`O tipo ${t} tem dimensões padrão inválidas.`);
  }
  const migrations = Object.entries(definition.migrations ?? {});
  for (const [key] of migrations) {
    if (!MIGRATION_KEY.test(key) || !Number.isSafeInteger(Number(key))) {
      fail(`O tipo ${t} tem uma versão de origem de migração inválida: ${quoted(key)}.`);
    }
  }
  for (const [key, migration] of migrations) {
    if (typeof migration !== "function") fail(`A migração da versão ${key} do tipo ${t} precisa ser uma função.`);
  }
  for (const [key] of migrations) {
    if (Number(key) >= schemaVersion) {
      fail(`A migração da versão ${key} do tipo ${t} precisa ser anterior à schemaVersion ${schemaVersion}.`);
    }
  }
}

function makeRegistry<View>(registered: readonly ElementTypeDefinition<View>[]): ElementTypeRegistry<View> {
  const byType = new Map(registered.map((definition) => [definition.type, definition]));
  const builtIns = BUILT_IN_DEFINITIONS as readonly ElementTypeDefinition<View>[];
  const builtInByType = new Map(builtIns.map((definition) => [definition.type, definition]));
  return Object.freeze({
    version: 1 as const,
    get: (type: string) => byType.get(type) ?? builtInByType.get(type),
    has: (type: string) => byType.has(type) || builtInByType.has(type),
    list: () => [...builtIns, ...registered],
    register(definition: ElementTypeDefinition<View>): ElementTypeRegistry<View> {
      validateDefinition(definition);
      if (byType.has(definition.type)) {
        throw new BoardElementRegistryError(`O tipo ${quoted(definition.type)} já está registrado.`);
      }
      return makeRegistry([...registered, definition]);
    },
  });
}

/** The built-in types plus the given definitions, registered in order. */
export function createElementTypeRegistry<View = unknown>(
  definitions: readonly ElementTypeDefinition<View>[] = [],
): ElementTypeRegistry<View> {
  return definitions.reduce((registry, definition) => registry.register(definition), makeRegistry<View>([]));
}

/** The registry of the built-in types only. */
export const defaultElementTypeRegistry: ElementTypeRegistry = createElementTypeRegistry();
