import { assetIntentSchema, assetSchema, createAssetIntentInputSchema, type Asset } from "@vindra/contract/content";
import { apiBaseUrl, apiRequest, ApiRequestError, getAuthHeaders, sha256Hex } from "../../api";
import { resources } from "../../api/resources";
import { translate } from "../../i18n";
import { base64Bytes, splitDataUrl } from "./data-url";
import { MediaError } from "./errors";

/** Reads the JSON error envelope of a failed upload, when there is one. */
function envelopeOf(text: string): { code?: unknown; message?: unknown } {
  try {
    const parsed: unknown = JSON.parse(text);
    const error = typeof parsed === "object" && parsed !== null ? (parsed as { error?: unknown }).error : undefined;
    return typeof error === "object" && error !== null ? (error as { code?: unknown; message?: unknown }) : {};
  } catch {
    return {};
  }
}

/**
 * A prepared image to the workspace's assets in two steps: the intent (type, size, checksum, document),
 * then the bytes to the asset's content address. Answers the asset record.
 */
export async function uploadImage(workspaceId: string, dataUrl: string, documentId: string): Promise<Asset> {
  // Without a workspace there is nowhere to keep the asset; no request is made.
  if (workspaceId.trim() === "") throw new MediaError("O espaço ainda não está disponível para enviar imagens.");
  const split = splitDataUrl(dataUrl);
  let bytes: Uint8Array;
  try {
    if (split === null) throw new Error("malformed");
    bytes = base64Bytes(split.base64);
  } catch {
    throw new MediaError("A imagem preparada não pôde ser enviada.");
  }
  const mediaType = split.mediaType;
  const intent = createAssetIntentInputSchema.parse({
    mime: mediaType,
    size: bytes.length,
    checksumSha256: await sha256Hex(bytes),
    documentId,
  });
  const created = assetIntentSchema.parse(await apiRequest(resources.assetIntent(workspaceId), { method: "POST", body: intent }));
  const response = await fetch(`${apiBaseUrl}${resources.assetContent(workspaceId, created.id)}`, {
    method: "PUT",
    headers: { ...(await getAuthHeaders()), "content-type": mediaType },
    body: bytes as Uint8Array<ArrayBuffer>,
    cache: "no-store",
    credentials: "omit",
  });
  const text = await response.text().catch(() => "");
  if (!response.ok) {
    const envelope = envelopeOf(text);
    throw new ApiRequestError({
      status: response.status,
      code: typeof envelope.code === "string" && envelope.code !== "" ? envelope.code : "INTERNAL",
      message:
        typeof envelope.message === "string" && envelope.message !== ""
          ? envelope.message
          : translate("Upload falhou ({{value1}}).", { value1: response.status }),
    });
  }
  return assetSchema.parse(JSON.parse(text));
}
