import type { ExportPrimitive } from "../scene/registry.ts";
import type { CustomElement, JsonObject } from "../scene/types.ts";
import { isRecord } from "./text.ts";

/* Data rules and export drawing of the cards that point outside the board: document references, external links and collection views. */

export type DocumentReferenceKind = "page" | "board";

export interface DocumentReferenceData extends JsonObject {
  documentId: string;
  kind: DocumentReferenceKind;
  showPreview?: true;
}

export interface ExternalLinkData extends JsonObject {
  url: string;
}

export interface CollectionViewData extends JsonObject {
  collectionId: string;
  viewId?: string;
}

export const DOCUMENT_REFERENCE_SIZE = { width: 240, height: 56 } as const;
export const DOCUMENT_REFERENCE_PREVIEW_SIZE = { width: 280, height: 220 } as const;

export function parseDocumentReference(value: unknown): DocumentReferenceData {
  const data = isRecord(value) ? value : {};
  const parsed: DocumentReferenceData = {
    documentId: typeof data.documentId === "string" ? data.documentId : "",
    kind: data.kind === "board" ? "board" : "page",
  };
  if (data.showPreview === true) parsed.showPreview = true;
  return parsed;
}

export function parseExternalLink(value: unknown): ExternalLinkData {
  const data = isRecord(value) ? value : {};
  return { url: typeof data.url === "string" ? data.url.trim() : "" };
}

export function parseCollectionView(value: unknown): CollectionViewData {
  const data = isRecord(value) ? value : {};
  const parsed: CollectionViewData = { collectionId: typeof data.collectionId === "string" ? data.collectionId : "" };
  if (typeof data.viewId === "string" && data.viewId !== "") parsed.viewId = data.viewId;
  return parsed;
}

const SCHEME = /^([a-z][a-z0-9+.-]*):(.*)$/is;
const HOST_PORT_TAIL = /^[0-9]+(?:[/?#]|$)/;
const WEB_SCHEME = /^https?:\/\//i;

/**
 * The absolute http(s) address a typed or stored link stands for, or null. A bare "host:port" is read as a
 * host and gets https://; every other scheme is refused.
 */
export function normaliseExternalUrl(text: string): string | null {
  const trimmed = text.trim();
  if (trimmed === "") return null;
  const scheme = SCHEME.exec(trimmed);
  if (scheme) {
    const name = scheme[1]!.toLowerCase();
    if (name !== "http" && name !== "https" && !HOST_PORT_TAIL.test(scheme[2]!)) return null;
  }
  let url: URL;
  try {
    url = new URL(WEB_SCHEME.test(trimmed) ? trimmed : `https://${trimmed}`);
  } catch {
    return null;
  }
  if ((url.protocol !== "http:" && url.protocol !== "https:") || url.hostname === "") return null;
  return url.href;
}

export const EXTERNAL_LINK_FALLBACK_TITLE = "Link externo";

export interface ExternalLinkParts {
  href: string | null;
  host: string;
  title: string;
}

/** What a link card shows and opens: the normalised target, its host without "www.", and a title. */
export function externalLinkParts(label: string, url: string): ExternalLinkParts {
  const href = normaliseExternalUrl(url);
  const host = href === null ? "" : new URL(href).hostname.replace(/^www\./i, "");
  return { href, host, title: label.trim() || host || EXTERNAL_LINK_FALLBACK_TITLE };
}

/** A document of the workspace as the reference cards need it. */
export interface ListedDocument {
  id: string;
  kind: string;
  title: string;
}

export type DocumentLookup = (documentId: string) => ListedDocument | undefined;

export const UNTITLED = "Sem título";
export const DOCUMENT_UNAVAILABLE = "Documento indisponível";
export const COLLECTION_UNAVAILABLE = "Coleção indisponível";

function titledCard(element: CustomElement, stroke: string, text: string): ExportPrimitive[] {
  const { x, y, width, height } = element;
  const font = element.style.fontFamily;
  return [
    { kind: "rect", x, y, width, height, fill: "#ffffff", stroke, strokeWidth: 1, radius: 10 },
    {
      kind: "text",
      x: x + 12,
      y: y + (height - 16) / 2,
      width: width - 24,
      height: 16,
      text,
      color: "#302a43",
      fontSize: 13,
      fontFamily: font,
      bold: true,
      maxLines: 1,
    },
  ];
}

export function exportDocumentReference(element: CustomElement, lookup: DocumentLookup): ExportPrimitive[] {
  const { documentId } = parseDocumentReference(element.data);
  const document = documentId === "" ? undefined : lookup(documentId);
  const text = document === undefined ? DOCUMENT_UNAVAILABLE : document.title.trim() || UNTITLED;
  return titledCard(element, "#e4dcf5", text);
}

export function exportCollectionView(element: CustomElement, lookup: DocumentLookup): ExportPrimitive[] {
  const { collectionId } = parseCollectionView(element.data);
  const document = collectionId === "" ? undefined : lookup(collectionId);
  const text = document?.kind === "collection" ? document.title.trim() || UNTITLED : COLLECTION_UNAVAILABLE;
  return titledCard(element, "#dfe3f5", text);
}

export function exportExternalLink(element: CustomElement): ExportPrimitive[] {
  const { x, y, width, height } = element;
  const font = element.style.fontFamily;
  const parts = externalLinkParts(element.label, parseExternalLink(element.data).url);
  const primitives: ExportPrimitive[] = [
    { kind: "rect", x, y, width, height, fill: "#ffffff", stroke: "#d9e6ef", strokeWidth: 1, radius: 10 },
    {
      kind: "text",
      x: x + 12,
      y: y + 8,
      width: width - 24,
      height: 18,
      text: parts.title,
      color: "#302a43",
      fontSize: 13,
      fontFamily: font,
      bold: true,
      maxLines: 1,
    },
  ];
  if (parts.host !== "" && parts.host !== parts.title) {
    primitives.push({
      kind: "text",
      x: x + 12,
      y: y + height - 24,
      width: width - 24,
      height: 15,
      text: parts.host,
      color: "#5f6f7c",
      fontSize: 10,
      fontFamily: font,
      maxLines: 1,
    });
  }
  return primitives;
}
