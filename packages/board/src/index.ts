// Board scene model, shape catalogue, connector vocabulary, mind maps, the engine core, persistence and the board controller: canvas-free.

export * from "./scene/types.ts";
export { BoardParseError, BoardElementRegistryError, type BoardParseErrorCode } from "./scene/errors.ts";
export { createId } from "./scene/ids.ts";
export { nestsDeeperThan } from "./scene/values.ts";
export {
  DEFAULT_BACKGROUND,
  DEFAULT_EDGE_STYLE,
  DEFAULT_ELEMENT_STYLE,
  DEFAULT_FONT_FAMILY,
  defaultEdgeStyle,
  defaultElementStyle,
  isColourText,
  mergeEdgeStyle,
  mergeElementStyle,
  parseEdgeStyle,
  parseElementStyle,
  type EdgeStylePatch,
} from "./scene/style.ts";
export {
  createElementTypeRegistry,
  defaultElementTypeRegistry,
  isBuiltInType,
  type ElementDataMigration,
  type ElementTypeDefinition,
  type ElementTypeRegistry,
  type ExportPrimitive,
} from "./scene/registry.ts";
export {
  createCardElement,
  createCustomElement,
  createEdge,
  createEmptyScene,
  createFrameElement,
  createImageElement,
  createMindMapElement,
  createNoteElement,
  createPenElement,
  createRegisteredElement,
  createShapeElement,
  createTextElement,
  type CustomOptions,
  type EdgeOptions,
  type ElementOptions,
  type ImageOptions,
  type ShapeOptions,
} from "./scene/factories.ts";
export {
  isAllowedImageSource,
  parseEdge,
  parseElement,
  parseScene,
  parseSceneJson,
  readBendPoints,
  type ParseOptions,
} from "./scene/parse.ts";
export { sceneDocument, serializeScene, toStoredElement } from "./scene/serialize.ts";
export { clipboardFromSelection, parseClipboard, parseClipboardJson } from "./scene/clipboard.ts";
export { normalizeGroups, normalizeScene } from "./scene/normalize.ts";
export {
  applyElementPatch,
  removeEdges,
  removeElements,
  setBackground,
  updateElement,
  updateElements,
  upsertEdge,
  upsertElement,
} from "./scene/edit.ts";
export {
  alignElements,
  bringToFront,
  distributeElements,
  nextZIndex,
  sendToBack,
  type AlignMode,
  type DistributeAxis,
} from "./scene/arrange.ts";
export {
  duplicateFragment,
  insertFragment,
  type DuplicateResult,
  type InsertOptions,
  type InsertResult,
} from "./scene/fragments.ts";
export {
  expandToGroups,
  groupBounds,
  groupElements,
  groupLabel,
  ungroupElements,
  type GroupResult,
  type UngroupResult,
} from "./scene/groups.ts";
export {
  commonFrames,
  elementsInFrame,
  frameDropTarget,
  framesAt,
  framesInPresentationOrder,
  initialFrame,
  moveFrameInPresentation,
  resetPresentationOrder,
  stepFrame,
  type FrameDropOptions,
} from "./scene/sections.ts";
export { hitTest, sceneBounds, snapToGrid, topMostHit } from "./scene/geometry.ts";
export { describeElement } from "./scene/describe.ts";

export { pathToText, type PathCommand } from "./shapes/path.ts";
export {
  SHAPE_CATALOGUE,
  isShapeId,
  shapeBaseType,
  shapeName,
  type ShapeBaseType,
  type ShapeCatalogueEntry,
  type ShapeId,
} from "./shapes/catalogue.ts";
export {
  shapeGeometry,
  type ShapeFill,
  type ShapeGeometry,
  type ShapeGeometryOptions,
  type ShapeLabel,
  type ShapeLabelAlign,
  type ShapePath,
} from "./shapes/geometry.ts";

export {
  EDGE_MARKERS,
  isMarkerId,
  markerGeometry,
  markerOf,
  markerSize,
  type EdgeEnd,
  type MarkerFill,
  type MarkerId,
  type MarkerPath,
} from "./connectors/markers.ts";
export {
  RELATIONSHIP_PRESETS,
  presetOf,
  type RelationshipPatch,
  type RelationshipPreset,
  type RelationshipPresetId,
} from "./connectors/presets.ts";
export {
  MAX_BEND_POINTS,
  edgeLabelOffset,
  edgeSpline,
  insertBendPoint,
  splineToText,
  type BendPointInsertion,
  type EdgeSpline,
  type SplineSegment,
} from "./connectors/spline.ts";

export * from "./mindmap/types.ts";
export {
  countNodes,
  defaultMindMap,
  findNode,
  findParent,
  nodeDepth,
  normalizeMindMap,
  parseMindMap,
  serializeMindMap,
} from "./mindmap/normalize.ts";
export {
  addChild,
  addRootChild,
  addSibling,
  canAddChild,
  removeNode,
  setNodeText,
  setOrientation,
  toggleCollapse,
  type MindMapEdit,
} from "./mindmap/edit.ts";
export {
  branchColors,
  estimateMindMapNodeSize,
  layoutMindMap,
  mindMapConnectorPath,
  mindMapConnectorStroke,
  type BranchColors,
  type MindMapConnector,
  type MindMapConnectorStroke,
  type MindMapLayout,
  type MindMapLayoutNode,
  type MindMapLayoutOptions,
  type MindMapNodeSide,
  type NodeSize,
} from "./mindmap/layout.ts";

export {
  applyChangeSet,
  changeSetBytes,
  diffScenes,
  emptyChangeSet,
  invertChangeSet,
  isEmptyChangeSet,
  mergeChangeSet,
  type BackgroundChange,
  type ChangeSet,
  type EdgeStyleChange,
  type RecordChange,
} from "./engine/changes.ts";
export { applyEdgePatch, type EdgePatch } from "./engine/edge-patch.ts";
export {
  BOARD_OP_TYPES,
  applyOps,
  edgePatchBetween,
  elementPatchBetween,
  opsBetweenScenes,
  opsFromChanges,
  reduceOps,
  type AppliedOps,
  type ApplyOpsOptions,
  type BoardOp,
  type BoardOpType,
} from "./engine/ops.ts";
export {
  createSceneStore,
  type SceneStore,
  type SceneStoreOptions,
  type TransactionEditor,
  type TransactionEvent,
  type TransactionReason,
} from "./engine/store.ts";
export {
  HISTORY_LIMIT,
  HISTORY_MEMORY_LIMIT,
  createHistoryStack,
  type HistoryStack,
  type HistoryStackOptions,
} from "./engine/history.ts";
export {
  COALESCE_MS,
  HISTORY_TOO_LARGE_NOTICE,
  createBoardHistory,
  type BoardHistory,
  type BoardHistoryOptions,
} from "./engine/board-history.ts";
export { createSpatialGrid, type SpatialGrid, type SpatialGridOptions } from "./engine/grid.ts";

export { BoardPersistenceError, type BoardPersistenceErrorCode } from "./persistence/errors.ts";
export { assertDocumentKey, documentKeyText, type DocumentKey } from "./persistence/key.ts";
export {
  BOARD_CONTENT_CODEC,
  BOARD_FORMAT_VERSION,
  BOARD_OPS_FORMAT,
  BOARD_OPS_MEDIA_TYPE,
  BOARD_SNAPSHOT_FORMAT,
  BOARD_SNAPSHOT_MEDIA_TYPE,
  boardCodec,
  createBoardCodec,
  createEmptySnapshot,
  createSnapshot,
  decodeBoardOps,
  decodeOps,
  decodeSnapshot,
  encodeOps,
  encodeSnapshot,
  samePayload,
  type BoardCodec,
  type BoardSnapshot,
  type OpsBatch,
  type PayloadEnvelope,
} from "./persistence/codec.ts";
export { batchId } from "./persistence/batch-id.ts";
export {
  createBoardRepository,
  type BoardLoad,
  type BoardRepository,
  type BoardRepositoryOptions,
  type BoardStorage,
  type StoredBatch,
  type StoredSnapshot,
} from "./persistence/repository.ts";
export {
  boardStorageError,
  createHttpBoardStorage,
  createServiceBoardRepository,
  type BoardServiceRequest,
} from "./persistence/http.ts";

export * from "./sync/index.ts";

export {
  NOTICE_MS,
  createBoardController,
  type AddOptions,
  type BoardController,
  type BoardControllerOptions,
  type BoardExporter,
  type BoardHandle,
  type BoardKeyEvent,
  type BoardNotice,
  type BoardOperations,
  type BoardContextState,
  type BoardState,
  type CardOptions,
  type Connection,
  type CustomAddOptions,
  type InsertContentOptions,
  type NoticeTone,
  type SystemClipboard,
  type Viewport,
  type ViewportAdapter,
} from "./controller/controller.ts";
export {
  BOARD_TOOLS,
  DRAWING_TOOLS,
  MODE_TOOLS,
  TOOL_KEYS,
  initialTool,
  isModeTool,
  type BoardModeTool,
  type BoardTool,
} from "./controller/tools.ts";
export {
  BOARD_IMAGE_SETTINGS,
  imageElementSize,
  type BoardImageSettings,
  type PersistImage,
  type PersistImageInput,
  type PersistedImage,
  type PrepareImage,
  type PreparedImage,
} from "./controller/content.ts";
export {
  DEFAULT_INK,
  LIGHT_INK,
  colourLuminance,
  isDarkCanvas,
  isDarkColour,
  strokeInk,
  textInk,
  type BoardTheme,
} from "./controller/ink.ts";
export {
  BOARD_MESSAGES,
  MIND_MAP_MESSAGES,
  mergeBoardMessages,
  NESTED_MESSAGE_KEYS,
  type BoardMessages,
  type BoardMessagesOverride,
  type ColourName,
  type MindMapMessages,
  type ToolHints,
  type ToolNames,
} from "./controller/messages.ts";
export { BOARD_MESSAGES_EN, BOARD_MESSAGES_ES, boardMessages, mindMapMessages } from "./controller/dictionaries.ts";
export * from "./custom/ids.ts";
export * from "./custom/links.ts";
export * from "./custom/preview.ts";
export * from "./custom/definitions.ts";
export * from "./custom/structured-card.ts";
export * from "./custom/uml-class.ts";
export * from "./custom/infrastructure-service.ts";
