import { BOARD_SCENE_LIMITS } from "@vindra/contract";
import { isShapeId } from "../shapes/catalogue.ts";
import { MAX_BEND_POINTS } from "../connectors/spline.ts";
import { normalizeMindMap } from "../mindmap/normalize.ts";
import { BoardParseError, quoted } from "./errors.ts";
import { validPresentationOrder } from "./factories.ts";
import { normalizeScene } from "./normalize.ts";
import { defaultElementTypeRegistry, isBuiltInType, type ElementTypeRegistry } from "./registry.ts";
import { DEFAULT_BACKGROUND, isColourText, parseEdgeStyle, parseElementStyle } from "./style.ts";
import { clamp, cutText, isFiniteNumber, isIdText, isRecord, nestsDeeperThan, readPoint, readText } from "./values.ts";
import type {
  BoardEdge,
  BoardElement,
  BoardGroup,
  BoardScene,
  CustomElement,
  ElementCommon,
  ImageElement,
  JsonObject,
  PenPoint,
  Point,
  ShapeElement,
} from "./types.ts";

export interface ParseOptions<View = unknown> {
  registry?: ElementTypeRegistry<View>;
}

function fail(message: string): never {
  throw new BoardParseError(message);
}

const finiteField = (name: string) => `O campo ${name} precisa ser um número finito.`;
const idField = (name: string) => `O campo ${name} precisa ser um identificador válido.`;

export const TEXT_LIMITS = {
  label: 300,
  text: 10_000,
  imageSrc: 4_000_000,
  assetId: 100,
  alt: 300,
  caption: 500,
  cardTitle: 200,
  cardBody: 4_000,
  frameLabel: 200,
  customType: 200,
} as const;

const IMAGE_SOURCE_PREFIXES = ["/", "./", "../"];
const IMAGE_SOURCE_PREFIXES_ANY_CASE = ["data:image/", "http://", "https://"];

/** Whether an image source (and asset id) may be shown: something to load, and only from allowed places. */
export function isAllowedImageSource(src: string, assetId: string): boolean {
  if (src === "") return assetId !== "";
  const lower = src.toLowerCase();
  return (
    IMAGE_SOURCE_PREFIXES_ANY_CASE.some((prefix) => lower.startsWith(prefix)) ||
    IMAGE_SOURCE_PREFIXES.some((prefix) => src.startsWith(prefix))
  );
}

const { coordinate, size, rotation } = BOARD_SCENE_LIMITS;

/** A position on the board, held within the board's range. */
export const boardCoordinate = (value: number): number => clamp(value, -coordinate, coordinate);
/** A width or height: at least 1, at most the board's range. */
export const boardSize = (value: number): number => clamp(value, 1, size);
export const boardRotation = (value: number): number => clamp(value, -rotation, rotation);

const DATA_TOO_DEEP = "Os dados de um elemento do quadro excedem a profundidade permitida.";

/** A card's or an outside element's data, refused when it nests deeper than the board takes. */
function checkedData(data: JsonObject): JsonObject {
  if (nestsDeeperThan(data, BOARD_SCENE_LIMITS.dataDepth)) fail(DATA_TOO_DEEP);
  return data;
}

/** Whether data may replace an element's data: a record within the board's depth. */
export const isAcceptedData = (value: unknown): value is JsonObject =>
  isRecord(value) && !nestsDeeperThan(value, BOARD_SCENE_LIMITS.dataDepth);

/** A freehand point: two finite coordinates (within the board's range) and a pressure clamped to 0..1 (0.5 when missing). */
export function readPenPoints(value: unknown): PenPoint[] {
  if (!Array.isArray(value) || value.length === 0) fail("Um traço livre precisa de pontos.");
  return (value as unknown[]).map((point): PenPoint => {
    if (!Array.isArray(point) || point.length < 2 || point.length > 3) {
      fail("Um traço livre contém pontos inválidos.");
    }
    const [x, y, pressure] = point as unknown[];
    if (!isFiniteNumber(x)) fail(finiteField("x do ponto"));
    if (!isFiniteNumber(y)) fail(finiteField("y do ponto"));
    return [
      clamp(x as number, -size, size),
      clamp(y as number, -size, size),
      isFiniteNumber(pressure) ? clamp(pressure, 0, 1) : 0.5,
    ];
  });
}

/** Valid bend points of a list, at most 24; undefined when none. */
export function readBendPoints(value: unknown): Point[] | undefined {
  if (!Array.isArray(value)) return undefined;
  const points: Point[] = [];
  for (const entry of value) {
    const point = readPoint(entry);
    if (point) points.push({ x: boardCoordinate(point.x), y: boardCoordinate(point.y) });
    if (points.length === MAX_BEND_POINTS) break;
  }
  return points.length > 0 ? points : undefined;
}

function readSchemaVersion(value: unknown): number {
  if (value === undefined) return 1;
  if (typeof value !== "number" || !Number.isInteger(value) || value < 1) {
    fail("A versão do payload de um elemento externo precisa ser um inteiro positivo.");
  }
  return value as number;
}

/** Brings an outside element's data to its definition's version; unknown and newer data stay as they are. */
function migrateData<View>(
  type: string,
  version: number,
  data: JsonObject,
  registry: ElementTypeRegistry<View>,
): { version: number; data: JsonObject } {
  const definition = registry.get(type);
  if (!definition || version > definition.schemaVersion) return { version, data };
  let current = data;
  for (let n = version; n < definition.schemaVersion; n++) {
    const migrations = definition.migrations ?? {};
    const migration = Object.hasOwn(migrations, String(n)) ? migrations[String(n)] : undefined;
    if (typeof migration !== "function") {
      throw new BoardParseError(
        `O elemento ${quoted(type)} está na versão ${n}, mas a definição atual não declara uma migração para a versão ${n + 1}.`,
        "BOARD_MIGRATION_FAILED",
      );
    }
    const failed = () =>
      new BoardParseError(
        `A migração do elemento ${quoted(type)} da versão ${n} para ${n + 1} falhou.`,
        "BOARD_MIGRATION_FAILED",
      );
    let next: unknown;
    try {
      next = migration(current);
    } catch {
      throw failed();
    }
    if (!isRecord(next)) throw failed();
    current = next;
  }
  if (definition.parse) {
    const invalid = () =>
      new BoardParseError(
        `Não foi possível validar o payload do elemento ${quoted(type)} na versão ${definition.schemaVersion}.`,
        "BOARD_INVALID_PROPS",
      );
    let parsed: unknown;
    try {
      parsed = definition.parse(current);
    } catch {
      throw invalid();
    }
    if (parsed !== undefined) {
      if (!isRecord(parsed)) throw invalid();
      current = parsed;
    }
  }
  return { version: definition.schemaVersion, data: current };
}

function parseCustom<View>(
  raw: JsonObject,
  type: string,
  base: ElementCommon,
  registry: ElementTypeRegistry<View>,
): CustomElement {
  const inMemoryForm = type === "custom" && typeof raw.customType === "string" && raw.customType !== "";
  const customType = cutText(inMemoryForm ? (raw.customType as string) : type, TEXT_LIMITS.customType);
  // The stored form flattens an outside type's data into the record, so the whole record is its data.
  const data: JsonObject = checkedData(inMemoryForm ? (isRecord(raw.data) ? { ...raw.data } : {}) : { ...raw });
  const migrated = migrateData(customType, readSchemaVersion(raw.schemaVersion), data, registry);
  return {
    ...base,
    type: "custom",
    customType,
    schemaVersion: migrated.version,
    label: readText(raw.label, TEXT_LIMITS.label) ?? "",
    data: migrated.data,
  };
}

/** One element of a stored scene (position `index` in its list). */
export function parseElement<View>(raw: unknown, index: number, registry: ElementTypeRegistry<View>): BoardElement {
  if (!isRecord(raw)) fail("A cena contém um elemento inválido.");
  const type = raw.type;
  if (!isIdText(type)) fail("A cena contém um tipo de elemento desconhecido.");
  if (!isIdText(raw.id)) fail(idField("id do elemento"));
  for (const field of ["width", "height", "x", "y"] as const) {
    if (!isFiniteNumber(raw[field])) fail(finiteField(field));
  }
  const base: ElementCommon = {
    id: raw.id as string,
    x: boardCoordinate(raw.x as number),
    y: boardCoordinate(raw.y as number),
    width: boardSize(raw.width as number),
    height: boardSize(raw.height as number),
    rotation: isFiniteNumber(raw.rotation) ? boardRotation(raw.rotation) : 0,
    zIndex: isFiniteNumber(raw.zIndex) ? raw.zIndex : index + 1,
    locked: raw.locked === true,
    style: parseElementStyle(raw.style),
  };
  if (!isBuiltInType(type)) return parseCustom(raw, type, base, registry);
  switch (type) {
    case "text":
    case "note":
      return { ...base, type, text: readText(raw.text, TEXT_LIMITS.text) ?? "" };
    case "pen":
      return { ...base, type, points: readPenPoints(raw.points) };
    case "image": {
      const src = readText(raw.src, TEXT_LIMITS.imageSrc) ?? "";
      const assetId = readText(raw.assetId, TEXT_LIMITS.assetId) ?? "";
      if (!isAllowedImageSource(src, assetId)) fail("Uma imagem do quadro usa uma origem não permitida.");
      const caption = readText(raw.caption, TEXT_LIMITS.caption) ?? "";
      const image: ImageElement = {
        ...base,
        type,
        src,
        ...(assetId ? { assetId } : {}),
        alt: readText(raw.alt, TEXT_LIMITS.alt) ?? "",
        ...(caption ? { caption } : {}),
      };
      return image;
    }
    case "card":
      return {
        ...base,
        type,
        title: readText(raw.title, TEXT_LIMITS.cardTitle) ?? "Cartão",
        body: readText(raw.body, TEXT_LIMITS.cardBody) ?? "",
        data: checkedData(isRecord(raw.data) ? { ...raw.data } : {}),
      };
    case "frame": {
      const order = validPresentationOrder(raw.presentationOrder);
      return {
        ...base,
        type,
        label: readText(raw.label, TEXT_LIMITS.frameLabel) ?? "",
        ...(order !== undefined ? { presentationOrder: order } : {}),
      };
    }
    case "mindmap":
      return { ...base, type, data: normalizeMindMap(raw.data) };
    case "rectangle":
    case "ellipse":
    case "diamond": {
      const shape: ShapeElement = { ...base, type, label: readText(raw.label, TEXT_LIMITS.label) ?? "" };
      if (isShapeId(raw.shape)) shape.shape = raw.shape;
      return shape;
    }
  }
}

/** One connector of a stored scene (position `index` in its list). */
export function parseEdge(raw: unknown, index: number): BoardEdge {
  if (!isRecord(raw)) fail("A cena contém uma conexão inválida.");
  const style = parseEdgeStyle(raw.style);
  const bendPoints = readBendPoints(raw.bendPoints);
  if (!isIdText(raw.id)) fail(idField("id da conexão"));
  if (!isIdText(raw.source)) fail(idField("origem da conexão"));
  if (!isIdText(raw.target)) fail(idField("destino da conexão"));
  const edge: BoardEdge = {
    id: raw.id as string,
    source: raw.source as string,
    target: raw.target as string,
    sourceHandle: typeof raw.sourceHandle === "string" ? raw.sourceHandle : null,
    targetHandle: typeof raw.targetHandle === "string" ? raw.targetHandle : null,
    label: readText(raw.label, TEXT_LIMITS.label) ?? "",
    zIndex: isFiniteNumber(raw.zIndex) ? raw.zIndex : index,
    style,
  };
  if (bendPoints) edge.bendPoints = bendPoints;
  return edge;
}

function parseGroups(value: unknown): BoardGroup[] {
  if (value === undefined) return [];
  if (!Array.isArray(value)) fail("O quadro salvo contém grupos inválidos.");
  const seen = new Set<string>();
  const groups: BoardGroup[] = [];
  for (const entry of value) {
    if (!isRecord(entry)) fail("O quadro salvo contém um grupo inválido.");
    const { id, memberIds } = entry as JsonObject;
    if (!isIdText(id)) fail("O quadro salvo contém um grupo sem identificador válido.");
    if (seen.has(id)) fail("O quadro salvo contém grupos com IDs duplicados.");
    seen.add(id);
    if (!Array.isArray(memberIds)) fail("O quadro salvo contém um grupo sem membros.");
    const members = new Set<string>();
    for (const member of memberIds) {
      if (!isIdText(member)) fail("O quadro salvo contém um grupo com membro inválido.");
      members.add(member as string);
    }
    if (members.size >= 2) groups.push({ id, memberIds: [...members] });
  }
  return groups;
}

const COUNT_FORMAT = new Intl.NumberFormat("pt-BR");

/** A scene with more elements or connectors than a board takes is refused before any of them is read. */
export function checkCounts(elements: readonly unknown[], edges: readonly unknown[]): void {
  if (elements.length > BOARD_SCENE_LIMITS.elements) {
    fail(`O quadro tem mais de ${COUNT_FORMAT.format(BOARD_SCENE_LIMITS.elements)} elementos, o limite de um quadro.`);
  }
  if (edges.length > BOARD_SCENE_LIMITS.edges) {
    fail(`O quadro tem mais de ${COUNT_FORMAT.format(BOARD_SCENE_LIMITS.edges)} conexões, o limite de um quadro.`);
  }
}

function requireUnique(ids: readonly string[], message: string): void {
  if (new Set(ids).size !== ids.length) fail(message);
}

/** Any stored, imported or published value to a valid scene, or a BoardParseError. */
export function parseScene<View>(value: unknown, options: ParseOptions<View> = {}): BoardScene {
  const registry = options.registry ?? (defaultElementTypeRegistry as ElementTypeRegistry<View>);
  if (!isRecord(value)) fail("O quadro salvo não é um objeto válido.");
  if (value.version !== 1) fail("A versão do quadro salvo não é reconhecida.");
  if (!Array.isArray(value.elements)) fail("O quadro salvo não contém uma lista de elementos.");
  if (!Array.isArray(value.edges)) fail("O quadro salvo não contém uma lista de conexões.");
  checkCounts(value.elements as unknown[], value.edges as unknown[]);
  const elements = (value.elements as unknown[]).map((raw, i) => parseElement(raw, i, registry));
  requireUnique(
    elements.map((e) => e.id),
    "O quadro salvo contém elementos com IDs duplicados.",
  );
  const edges = (value.edges as unknown[]).map((raw, i) => parseEdge(raw, i));
  requireUnique(
    edges.map((e) => e.id),
    "O quadro salvo contém conexões com IDs duplicados.",
  );
  const scene: BoardScene = {
    version: 1,
    elements,
    edges,
    groups: parseGroups(value.groups),
    background: isColourText(value.background) ? value.background : DEFAULT_BACKGROUND,
  };
  if ("edgeStyle" in value) scene.edgeStyle = parseEdgeStyle(value.edgeStyle);
  return normalizeScene(scene);
}

/** JSON text to a value, or a BoardParseError with the given message. */
export function readJson(text: string, message: string): unknown {
  try {
    return JSON.parse(text);
  } catch {
    fail(message);
  }
}

export function parseSceneJson<View>(text: string, options: ParseOptions<View> = {}): BoardScene {
  return parseScene(readJson(text, "O quadro salvo não está em JSON válido."), options);
}
