// Pictures of a board: the PNG and SVG renderers, their bounds and errors, file names, and the canvas's exporter.
export { BOARD_EXPORT_MESSAGES, BoardExportError } from "./errors.ts";
export { contentBounds, exportBounds, pictureContent, type PictureContent } from "./bounds.ts";
export { boxAnchor, dashPattern, edgeGeometry, type EdgeGeometry } from "./edges.ts";
export { DARK_BACKGROUND, DEFAULT_PADDING, isDarkPicture, pictureBackground, type RenderOptions } from "./picture.ts";
export { estimateTextWidth } from "./text.ts";
export { downloadBlob, exportSlug } from "./file.ts";
export {
  escapeXml,
  exportSceneToSvg,
  isEmbeddableImage,
  renderSvg,
  type ResolveSvgImage,
  type SvgImageRequest,
  type SvgOptions,
  type SvgPicture,
} from "./svg.ts";
export { exportSceneToPng, pngSize, renderSceneToCanvas, type PngOptions, type ResolvePngImage } from "./png.ts";
export { createPictureExporter, type PictureExporterOptions } from "./exporter.ts";
