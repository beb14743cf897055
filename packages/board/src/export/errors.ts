/** The renderers' own failures; each message is a complete pt-BR sentence shown to the user as it is. */
export const BOARD_EXPORT_MESSAGES = {
  empty: "O quadro está vazio; adicione algo antes de exportar.",
  noCanvas: "O navegador não disponibilizou o canvas para exportar.",
  noImage: "Não foi possível gerar a imagem do quadro.",
  imageLoad: "Não foi possível carregar uma imagem do quadro para exportação.",
} as const;

export class BoardExportError extends Error {
  override name = "BoardExportError";
}
