// The board's own texts in Brazilian Portuguese, the base every language's dictionary overrides.

/** A colour's base name in the palettes, by which its label is looked up. */
export type ColourName =
  | "Tinta"
  | "Roxo"
  | "Azul"
  | "Verde"
  | "Âmbar"
  | "Rosa"
  | "Cinza"
  | "Branco"
  | "Sem preenchimento"
  | "Lilás"
  | "Azul claro"
  | "Verde claro"
  | "Amarelo claro"
  | "Rosa claro"
  | "Cinza claro"
  | "Padrão"
  | "Lavanda"
  | "Menta"
  | "Areia"
  | "Névoa"
  | "Noite";

export type PresetName = "association" | "flow" | "inheritance" | "realization" | "composition" | "aggregation" | "dependency";

export interface MindMapMessages {
  title: string;
  defaultAriaLabel: string;
  actionsAriaLabel: string;
  branchTextAriaLabel: string;
  untitled: string;
  nodeSingular: string;
  nodePlural: string;
  collapsedCount: (count: number) => string;
  expandBranch: string;
  collapseBranch: string;
  expandBranchShortcut: string;
  collapseBranchShortcut: string;
  addLeftBranch: string;
  addRightBranch: string;
  addBranch: string;
  addBranchShortcut: string;
  branchShort: string;
  branchLimitTitle: (maxNodes: number, maxDepth: number) => string;
  addSiblingShortcut: string;
  siblingShort: string;
  siblingLimitTitle: (maxNodes: number) => string;
  renameNode: string;
  renameNodeShortcut: string;
  useVerticalLayout: string;
  useHorizontalLayout: string;
  removeNode: string;
  removeNodeShortcut: string;
  deleteMindMap: string;
  hintSpaceKey: string;
  hintSibling: string;
  hintBranch: string;
  hintRename: string;
  hintRemove: string;
  hintCollapse: string;
}

export interface ToolNames {
  select: string;
  hand: string;
  draw: string;
  rectangle: string;
  ellipse: string;
  diamond: string;
  arrow: string;
  text: string;
  sticky: string;
  card: string;
  frame: string;
  mindmap: string;
  eraser: string;
}

export type ToolHints = Omit<ToolNames, "card" | "mindmap">;

export interface BoardMessages {
  showGrid: string;
  newCardTitle: string;
  newCardBody: string;
  colorLabels: Record<ColourName, string>;
  relationshipPresetLabels: Record<PresetName, string>;
  relationshipPresetDescriptions: Record<PresetName, string>;
  defaultAriaLabel: string;
  defaultExportName: string;
  canvasAriaLabel: string;
  historyAriaLabel: string;
  undo: string;
  redo: string;
  dropzoneTitle: string;
  dropzoneHint: string;
  optimizingImage: string;
  loadingOutline: string;
  readOnlyUnavailable: string;
  exportPngSuccess: string;
  exportPngError: string;
  exportSvgSuccess: string;
  exportSvgError: string;
  exportSelectionEmpty: string;
  exportSelectionSuccess: (format: string) => string;
  exportSelectionError: (format: string) => string;
  groupNeedTwo: string;
  groupDone: string;
  ungroupDone: string;
  jsonExported: string;
  jsonCopied: string;
  jsonCopyError: string;
  jsonImportError: string;
  /** An element of the file is too large to be saved on its own. */
  jsonTooLarge: string;
  toolbarAriaLabel: string;
  tools: ToolNames;
  toolHints: ToolHints;
  stylePanel: string;
  outline: string;
  present: string;
  presentFromSections: string;
  presentEmptyHint: string;
  presentNoSections: string;
  models: string;
  modelsMenuTitle: string;
  modelsMenuHint: string;
  exportLabel: string;
  exportPng: string;
  exportSvg: string;
  exportJson: string;
  copyJson: string;
  importJson: string;
  pasteJson: string;
  defaultSectionTitle: string;
  navigationAriaLabel: string;
  zoomOut: string;
  zoomReset: string;
  zoomIn: string;
  fitToScreen: string;
  gridSnap: string;
  gridSnapHint: string;
  presentationAriaLabel: string;
  exitPresentation: string;
  previousSection: string;
  nextSection: string;
  slideProgress: (position: number, total: number) => string;
  selectSection: string;
  presentationSections: string;
  presentationOrderSection: string;
  moveSectionEarlier: (label: string) => string;
  moveSectionLater: (label: string) => string;
  resetSectionOrder: string;
  outlineAriaLabel: string;
  filterItems: string;
  filterByName: string;
  locked: string;
  outlineEmpty: string;
  outlineNoMatches: string;
  outlineSelectedLive: (label: string) => string;
  outlineCountElements: (count: number) => string;
  outlineCountEdges: (count: number) => string;
  outlineCountGroups: (count: number) => string;
  contextMenuAriaLabel: string;
  createAndConnect: string;
  boardLabel: string;
  selectionCountLabel: (count: number) => string;
  presentSection: string;
  editTitle: string;
  editText: string;
  editProperties: string;
  horizontalDirection: string;
  verticalDirection: string;
  arrange: string;
  bringToFront: string;
  sendToBack: string;
  align: string;
  distribute: string;
  group: string;
  ungroup: string;
  duplicate: string;
  copy: string;
  pasteHere: string;
  lock: string;
  unlock: string;
  deleteLabel: string;
  fitContent: string;
  selectAll: string;
  alignLeft: string;
  alignCenterH: string;
  alignRight: string;
  alignTop: string;
  alignMiddleV: string;
  alignBottom: string;
  distributeH: string;
  distributeV: string;
  styleTabSelection: string;
  styleEmptyHint: string;
  boardBackground: string;
  boardGrid: string;
  strokeColor: string;
  strokeWidth: string;
  strokeStyle: string;
  strokeSolid: string;
  strokeDashed: string;
  strokeDotted: string;
  fillColor: string;
  fillTransparent: string;
  opacity: string;
  textStyle: string;
  textSize: string;
  textAlign: string;
  textAlignLeft: string;
  textAlignCenter: string;
  textAlignRight: string;
  connectorSection: string;
  connectorCurve: string;
  curveStraight: string;
  curveCurved: string;
  curveElbow: string;
  connectorStartMarker: string;
  connectorEndMarker: string;
  connectorPreset: string;
  actionsSection: string;
  exportSection: string;
  exportFormat: string;
  exportBgBoard: string;
  exportBgLight: string;
  exportBgDark: string;
  exportResolution: string;
  exporting: string;
  exportAction: string;
  elementLocked: string;
  sectionTitleAriaLabel: string;
  shapeLabelAriaLabel: string;
  boardTextAriaLabel: string;
  noteTextAriaLabel: string;
  imageUnavailable: string;
  loadingImage: string;
  imageLabel: string;
  cardBadge: string;
  cardDefaultTitle: string;
  extensionUnavailable: string;
  structuredCardTitle: string;
  preservedData: string;
  viewDetails: string;
  noDataYet: string;
  mindMapBoardAriaLabel: string;
  elementTypeLabels: { text: string };
  edgeMarkerLabels: { none: string; arrow: string; diamond: string; circle: string };
  mindmap: MindMapMessages;
  // The controller's own notices.
  jsonImported: string;
  jsonFileTooLarge: string;
  /** A dropped board file that could not be imported, when the failure says nothing of its own. */
  fileImportError: string;
  imageNotAnImage: string;
  imageAddError: string;
  customCreateError: (type: string) => string;
}

/** The keys whose values are maps, merged one level deep. */
export const NESTED_MESSAGE_KEYS = [
  "colorLabels",
  "relationshipPresetLabels",
  "relationshipPresetDescriptions",
  "tools",
  "toolHints",
  "elementTypeLabels",
  "edgeMarkerLabels",
  "mindmap",
] as const satisfies readonly (keyof BoardMessages)[];

type NestedKey = (typeof NESTED_MESSAGE_KEYS)[number];

/** What a host may lay over a dictionary: any key, and any part of a nested map. */
export type BoardMessagesOverride = Partial<Omit<BoardMessages, NestedKey>> & {
  [K in NestedKey]?: Partial<BoardMessages[K]>;
};

export const MIND_MAP_MESSAGES: MindMapMessages = {
  title: "Mapa mental",
  defaultAriaLabel: "Mapa mental",
  actionsAriaLabel: "Ações do mapa mental",
  branchTextAriaLabel: "Texto do ramo",
  untitled: "Sem título",
  nodeSingular: "nó",
  nodePlural: "nós",
  collapsedCount: (count) => `${count} nós recolhidos`,
  expandBranch: "Expandir ramo",
  collapseBranch: "Recolher ramo",
  expandBranchShortcut: "Expandir ramo (Espaço)",
  collapseBranchShortcut: "Recolher ramo (Espaço)",
  addLeftBranch: "Adicionar ramo à esquerda",
  addRightBranch: "Adicionar ramo à direita",
  addBranch: "Adicionar ramo",
  addBranchShortcut: "Adicionar ramo (Tab)",
  branchShort: "Ramo",
  branchLimitTitle: (maxNodes, maxDepth) => `Limite de ${maxNodes} nós ou ${maxDepth} níveis atingido`,
  addSiblingShortcut: "Adicionar nó irmão (Enter)",
  siblingShort: "Irmão",
  siblingLimitTitle: (maxNodes) => `Limite de ${maxNodes} nós atingido ou nó raiz selecionado`,
  renameNode: "Renomear nó",
  renameNodeShortcut: "Renomear nó (F2)",
  useVerticalLayout: "Usar layout vertical",
  useHorizontalLayout: "Usar layout horizontal",
  removeNode: "Remover nó",
  removeNodeShortcut: "Remover nó (Delete)",
  deleteMindMap: "Excluir mapa mental",
  hintSpaceKey: "Espaço",
  hintSibling: "Enter cria irmão",
  hintBranch: "Tab cria ramo",
  hintRename: "F2 renomeia",
  hintRemove: "Delete remove",
  hintCollapse: "Espaço recolhe",
};

export const BOARD_MESSAGES: BoardMessages = {
  showGrid: "Grade",
  newCardTitle: "Novo cartão",
  newCardBody: "Escreva aqui o conteúdo deste cartão.",
  colorLabels: {
    Tinta: "Tinta",
    Roxo: "Roxo",
    Azul: "Azul",
    Verde: "Verde",
    Âmbar: "Âmbar",
    Rosa: "Rosa",
    Cinza: "Cinza",
    Branco: "Branco",
    "Sem preenchimento": "Sem preenchimento",
    Lilás: "Lilás",
    "Azul claro": "Azul claro",
    "Verde claro": "Verde claro",
    "Amarelo claro": "Amarelo claro",
    "Rosa claro": "Rosa claro",
    "Cinza claro": "Cinza claro",
    Padrão: "Padrão",
    Lavanda: "Lavanda",
    Menta: "Menta",
    Areia: "Areia",
    Névoa: "Névoa",
    Noite: "Noite",
  },
  relationshipPresetLabels: {
    association: "Associação",
    flow: "Fluxo",
    inheritance: "Herança",
    realization: "Realização",
    composition: "Composição",
    aggregation: "Agregação",
    dependency: "Dependência",
  },
  relationshipPresetDescriptions: {
    association: "Linha sem pontas",
    flow: "Seta fechada no destino",
    inheritance: "Triângulo vazio no destino",
    realization: "Triângulo vazio e linha tracejada",
    composition: "Diamante cheio na origem",
    aggregation: "Diamante vazio na origem",
    dependency: "Seta aberta e linha tracejada",
  },
  defaultAriaLabel: "Quadro",
  defaultExportName: "quadro",
  canvasAriaLabel: "Área do quadro",
  historyAriaLabel: "Histórico",
  undo: "Desfazer",
  redo: "Refazer",
  dropzoneTitle: "Solte para adicionar ao quadro",
  dropzoneHint: "Imagens até 10 MB e arquivos JSON do quadro",
  optimizingImage: "Otimizando imagem…",
  loadingOutline: "Carregando estrutura…",
  readOnlyUnavailable: "Indisponível em somente leitura",
  exportPngSuccess: "Imagem PNG exportada.",
  exportPngError: "Não foi possível exportar a imagem PNG.",
  exportSvgSuccess: "Imagem SVG exportada.",
  exportSvgError: "Não foi possível exportar a imagem SVG.",
  exportSelectionEmpty: "Selecione um ou mais elementos para exportar.",
  exportSelectionSuccess: (format) => `Seleção exportada como ${format}.`,
  exportSelectionError: (format) => `Não foi possível exportar a seleção como ${format}.`,
  groupNeedTwo: "Selecione pelo menos 2 elementos para agrupar.",
  groupDone: "Elementos agrupados.",
  ungroupDone: "Grupo desfeito.",
  jsonExported: "Arquivo JSON exportado.",
  jsonCopied: "JSON do quadro copiado.",
  jsonCopyError: "Não foi possível copiar o JSON.",
  jsonImportError: "Arquivo JSON inválido para o quadro.",
  jsonTooLarge: "Um elemento deste arquivo é grande demais para ser salvo no quadro. Simplifique-o ou divida o arquivo.",
  toolbarAriaLabel: "Ferramentas do quadro",
  tools: {
    select: "Selecionar",
    hand: "Mover quadro",
    draw: "Caneta",
    rectangle: "Retângulo",
    ellipse: "Elipse",
    diamond: "Losango",
    arrow: "Seta",
    text: "Texto",
    sticky: "Nota",
    card: "Cartão",
    frame: "Seção",
    mindmap: "Mapa mental",
    eraser: "Borracha",
  },
  toolHints: {
    select: "Arraste para selecionar · Espaço + arrastar move · Duplo clique edita texto",
    hand: "Arraste para mover o quadro",
    draw: "Arraste para desenhar à mão livre",
    rectangle: "Arraste para criar um retângulo",
    ellipse: "Arraste para criar uma elipse",
    diamond: "Arraste para criar um losango",
    arrow: "Arraste entre dois pontos ou elementos",
    text: "Clique para escrever no quadro",
    sticky: "Clique para adicionar uma nota",
    frame: "Arraste para agrupar uma seção",
    eraser: "Clique ou arraste sobre itens para apagar",
  },
  stylePanel: "Painel de estilo",
  outline: "Estrutura do quadro",
  present: "Apresentar",
  presentFromSections: "Apresentar a partir das seções",
  presentEmptyHint: "Crie uma seção (F) para começar",
  presentNoSections: "Crie uma seção (atalho F ou ferramenta Seção) para apresentar o quadro.",
  models: "Modelos",
  modelsMenuTitle: "Modelos de quadro",
  modelsMenuHint: "Substitui ou adiciona no quadro atual",
  exportLabel: "Exportar",
  exportPng: "Imagem PNG",
  exportSvg: "Imagem SVG",
  exportJson: "Arquivo JSON",
  copyJson: "Copiar JSON",
  importJson: "Importar JSON",
  pasteJson: "Colar JSON",
  defaultSectionTitle: "Seção",
  navigationAriaLabel: "Navegação e encaixe do quadro",
  zoomOut: "Diminuir zoom",
  zoomReset: "Redefinir zoom (100%)",
  zoomIn: "Aumentar zoom",
  fitToScreen: "Ajustar ao conteúdo",
  gridSnap: "Alinhar à grade",
  gridSnapHint: "Alterna o encaixe automático na grade",
  presentationAriaLabel: "Apresentação do quadro",
  exitPresentation: "Sair",
  previousSection: "Seção anterior",
  nextSection: "Próxima seção",
  slideProgress: (position, total) => `${position} de ${total}`,
  selectSection: "Escolher seção",
  presentationSections: "Seções da apresentação",
  presentationOrderSection: "Ordem na apresentação",
  moveSectionEarlier: (label) => `Mover ${label} para antes`,
  moveSectionLater: (label) => `Mover ${label} para depois`,
  resetSectionOrder: "Ordem do quadro",
  outlineAriaLabel: "Estrutura do quadro",
  filterItems: "Filtrar itens",
  filterByName: "Filtrar por nome",
  locked: "Bloqueado",
  outlineEmpty: "O quadro ainda não tem itens.",
  outlineNoMatches: "Nenhum item encontrado.",
  outlineSelectedLive: (label) => `Selecionado: ${label}`,
  outlineCountElements: (count) => `${count} elemento(s)`,
  outlineCountEdges: (count) => `${count} conexão(ões)`,
  outlineCountGroups: (count) => `${count} grupo(s)`,
  contextMenuAriaLabel: "Menu do quadro",
  createAndConnect: "Criar e conectar",
  boardLabel: "Quadro",
  selectionCountLabel: (count) => `${count} selecionados`,
  presentSection: "Apresentar seção",
  editTitle: "Editar título",
  editText: "Editar texto",
  editProperties: "Editar propriedades",
  horizontalDirection: "Direção horizontal",
  verticalDirection: "Direção vertical",
  arrange: "Organizar",
  bringToFront: "Trazer para frente",
  sendToBack: "Enviar para trás",
  align: "Alinhar",
  distribute: "Distribuir",
  group: "Agrupar",
  ungroup: "Desagrupar",
  duplicate: "Duplicar",
  copy: "Copiar",
  pasteHere: "Colar aqui",
  lock: "Bloquear",
  unlock: "Desbloquear",
  deleteLabel: "Excluir",
  fitContent: "Ajustar ao conteúdo",
  selectAll: "Selecionar tudo",
  alignLeft: "Alinhar à esquerda",
  alignCenterH: "Centralizar horizontalmente",
  alignRight: "Alinhar à direita",
  alignTop: "Alinhar no topo",
  alignMiddleV: "Centralizar verticalmente",
  alignBottom: "Alinhar na base",
  distributeH: "Distribuir horizontalmente",
  distributeV: "Distribuir verticalmente",
  styleTabSelection: "Estilo",
  styleEmptyHint: "Selecione um elemento ou conexão para ajustar o estilo.",
  boardBackground: "Fundo",
  boardGrid: "Grade",
  strokeColor: "Traço",
  strokeWidth: "Espessura",
  strokeStyle: "Estilo do traço",
  strokeSolid: "Contínuo",
  strokeDashed: "Tracejado",
  strokeDotted: "Pontilhado",
  fillColor: "Preenchimento",
  fillTransparent: "Transparente",
  opacity: "Opacidade",
  textStyle: "Texto",
  textSize: "Tamanho",
  textAlign: "Alinhamento",
  textAlignLeft: "Esquerda",
  textAlignCenter: "Centro",
  textAlignRight: "Direita",
  connectorSection: "Conector",
  connectorCurve: "Traçado",
  curveStraight: "Reta",
  curveCurved: "Curva",
  curveElbow: "Ortogonal",
  connectorStartMarker: "Início",
  connectorEndMarker: "Fim",
  connectorPreset: "Relação",
  actionsSection: "Ações",
  exportSection: "Exportar seleção",
  exportFormat: "Formato",
  exportBgBoard: "Do quadro",
  exportBgLight: "Claro",
  exportBgDark: "Escuro",
  exportResolution: "Resolução",
  exporting: "Exportando…",
  exportAction: "Exportar",
  elementLocked: "Elemento bloqueado",
  sectionTitleAriaLabel: "Título da seção",
  shapeLabelAriaLabel: "Rótulo da forma",
  boardTextAriaLabel: "Texto do quadro",
  noteTextAriaLabel: "Texto da nota",
  imageUnavailable: "Imagem indisponível",
  loadingImage: "Carregando imagem…",
  imageLabel: "Imagem",
  cardBadge: "CARTÃO",
  cardDefaultTitle: "Cartão",
  extensionUnavailable: "Extensão indisponível",
  structuredCardTitle: "Card estruturado",
  preservedData: "Dados preservados",
  viewDetails: "Ver detalhes",
  noDataYet: "Sem dados ainda",
  mindMapBoardAriaLabel: "Mapa mental do quadro",
  elementTypeLabels: { text: "Texto" },
  edgeMarkerLabels: { none: "Nenhuma", arrow: "Seta", diamond: "Diamante", circle: "Círculo" },
  mindmap: MIND_MAP_MESSAGES,
  jsonImported: "Quadro importado.",
  jsonFileTooLarge: "O JSON passa de 10 MB e não foi importado.",
  fileImportError: "Não foi possível importar o arquivo.",
  imageNotAnImage: "O arquivo escolhido não é uma imagem.",
  imageAddError: "Não foi possível adicionar a imagem.",
  customCreateError: (type) => `Não foi possível criar o elemento do tipo "${type}".`,
};

/** A dictionary with the overrides laid over it key by key, each nested map merged one level deep. */
export function mergeBoardMessages(overrides: BoardMessagesOverride = {}, base: BoardMessages = BOARD_MESSAGES): BoardMessages {
  const merged: BoardMessages = { ...base, ...(overrides as Partial<BoardMessages>) };
  for (const key of NESTED_MESSAGE_KEYS) mergeNested(merged, base, overrides, key);
  return merged;
}

function mergeNested<K extends NestedKey>(merged: BoardMessages, base: BoardMessages, overrides: BoardMessagesOverride, key: K) {
  merged[key] = { ...base[key], ...overrides[key] } as BoardMessages[K];
}
