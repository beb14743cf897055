/* Media: image preparation for pages and boards, asset upload and the window's authenticated image loader. */
import { apiBaseUrl, getAuthHeaders, refreshAuthHeaders } from "../../api";
import { resources } from "../../api/resources";
import { registerSessionCleanup } from "../../frame/session/session-cleanups";
import { createAssetCache, type AssetVariant } from "./asset-cache";
import { browserImagePieces } from "./browser-pieces";
import { readAsDataUrl } from "./data-url";
import { prepareBoardImage, preparePageImage, type BoardImage, type PreparedImage } from "./prepare";

export {
  createAssetCache,
  ASSET_LOAD_TIMEOUT_MS,
  type AssetCache,
  type AssetCachePieces,
  type AssetVariant,
} from "./asset-cache";
export { altFromFileName, formatBytes, splitDataUrl } from "./data-url";
export { isMediaError, MediaError } from "./errors";
export { carriesMetadata, imageSignature } from "./metadata";
export { prepareImage, type BoardImage, type DecodedImage, type ImagePieces, type PreparedImage } from "./prepare";
export * from "./sets";
export { uploadImage } from "./upload";

const windowAssets = createAssetCache({
  fetch: (url, init) => fetch(url, init),
  headers: getAuthHeaders,
  refresh: refreshAuthHeaders,
  url: (workspaceId, assetId, variant) =>
    apiBaseUrl +
    (variant === "thumbnail" ? resources.assetThumbnail(workspaceId, assetId) : resources.assetContent(workspaceId, assetId)),
  createObjectUrl: (blob) => URL.createObjectURL(blob),
  revokeObjectUrl: (url) => URL.revokeObjectURL(url),
  readDataUrl: (blob) => readAsDataUrl(blob, "Falha ao ler a imagem."),
});

// The images of one account are not shown to the next.
registerSessionCleanup(() => windowAssets.clear());

/** An object URL of the asset's image, fetched with the session once per window. */
export const loadAssetObjectUrl = (workspaceId: string, assetId: string, variant: AssetVariant = "full"): Promise<string> =>
  windowAssets.loadObjectUrl(workspaceId, assetId, variant);

/** The full image of the asset as a base64 data URL. */
export const loadAssetDataUrl = (workspaceId: string, assetId: string): Promise<string> =>
  windowAssets.loadDataUrl(workspaceId, assetId);

/** Called when a page screen closes; the end of a session clears it too. */
export const clearAssetCache = (): void => windowAssets.clear();

/** A file prepared for a page (the page set). */
export const prepareImageFile = (file: Blob): Promise<PreparedImage> => preparePageImage(file, browserImagePieces);

/** A file prepared for a board (the board set). */
export const prepareBoardImageFile = (file: File): Promise<BoardImage> => prepareBoardImage(file, browserImagePieces);
