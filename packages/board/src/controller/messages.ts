// The board's own texts in Brazilian Portuguese, the base every language's dictionary overrides.

export interface MindMapMessages {
  defaultAriaLabel: string;
  branchTextAriaLabel: string;
  untitled: string;
  collapsedCount: (count: number) => string;
  expandBranch: string;
  collapseBranch: string;
  addLeftBranch: string;
  addRightBranch: string;
  addBranch: string;
  branchLimitTitle: (maxNodes: number, maxDepth: number) => string;
}

export interface BoardMessages {
  defaultAriaLabel: string;
  canvasAriaLabel: string;
  historyAriaLabel: string;
  undo: string;
  redo: string;
  dropzoneTitle: string;
  dropzoneHint: string;
  optimizingImage: string;
  groupNeedTwo: string;
  groupDone: string;
  ungroupDone: string;
  jsonImported: string;
  jsonImportError: string;
  imageNotAnImage: string;
  imageAddError: string;
  customCreateError: (type: string) => string;
  defaultSectionTitle: string;
  elementLocked: string;
  sectionTitleAriaLabel: string;
  shapeLabelAriaLabel: string;
  boardTextAriaLabel: string;
  noteTextAriaLabel: string;
  imageUnavailable: string;
  loadingImage: string;
  cardBadge: string;
  cardDefaultTitle: string;
  extensionUnavailable: string;
  mindMapBoardAriaLabel: string;
  elementTypeLabels: { text: string };
  mindmap: MindMapMessages;
}

export const MIND_MAP_MESSAGES: MindMapMessages = {
  defaultAriaLabel: "Mapa mental",
  branchTextAriaLabel: "Texto do ramo",
  untitled: "Sem título",
  collapsedCount: (count) => `${count} nós recolhidos`,
  expandBranch: "Expandir ramo",
  collapseBranch: "Recolher ramo",
  addLeftBranch: "Adicionar ramo à esquerda",
  addRightBranch: "Adicionar ramo à direita",
  addBranch: "Adicionar ramo",
  branchLimitTitle: (maxNodes, maxDepth) => `Limite de ${maxNodes} nós e ${maxDepth} níveis atingido`,
};

export const BOARD_MESSAGES: BoardMessages = {
  defaultAriaLabel: "Quadro",
  canvasAriaLabel: "Área do quadro",
  historyAriaLabel: "Histórico",
  undo: "Desfazer",
  redo: "Refazer",
  dropzoneTitle: "Solte para adicionar ao quadro",
  dropzoneHint: "Imagens viram elementos; arquivos .json substituem o quadro.",
  optimizingImage: "Otimizando imagem…",
  groupNeedTwo: "Selecione pelo menos 2 elementos para agrupar.",
  groupDone: "Elementos agrupados.",
  ungroupDone: "Grupo desfeito.",
  jsonImported: "Quadro importado.",
  jsonImportError: "Não foi possível importar o arquivo.",
  imageNotAnImage: "O arquivo escolhido não é uma imagem.",
  imageAddError: "Não foi possível adicionar a imagem.",
  customCreateError: (type) => `Não foi possível criar o elemento do tipo "${type}".`,
  defaultSectionTitle: "Seção",
  elementLocked: "Elemento bloqueado",
  sectionTitleAriaLabel: "Título da seção",
  shapeLabelAriaLabel: "Rótulo da forma",
  boardTextAriaLabel: "Texto do quadro",
  noteTextAriaLabel: "Texto da nota",
  imageUnavailable: "Imagem indisponível",
  loadingImage: "Carregando imagem…",
  cardBadge: "Cartão",
  cardDefaultTitle: "Novo cartão",
  extensionUnavailable: "Extensão indisponível",
  mindMapBoardAriaLabel: "Mapa mental do quadro",
  elementTypeLabels: { text: "Texto" },
  mindmap: MIND_MAP_MESSAGES,
};

/** The base texts with the overrides laid over them, nested maps merged one level deep. */
export function mergeBoardMessages(overrides: Partial<BoardMessages> = {}): BoardMessages {
  return {
    ...BOARD_MESSAGES,
    ...overrides,
    elementTypeLabels: { ...BOARD_MESSAGES.elementTypeLabels, ...overrides.elementTypeLabels },
    mindmap: { ...BOARD_MESSAGES.mindmap, ...overrides.mindmap },
  };
}
