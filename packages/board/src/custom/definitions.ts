import type { ElementTypeDefinition } from "../scene/registry.ts";
import { COLLECTION_VIEW_TYPE, DOCUMENT_REFERENCE_TYPE, EXTERNAL_LINK_TYPE } from "./ids.ts";
import {
  exportCollectionView,
  exportDocumentReference,
  exportExternalLink,
  parseCollectionView,
  parseDocumentReference,
  parseExternalLink,
  type DocumentLookup,
} from "./links.ts";

/* The registered custom types, as definitions without views; hosts with views lay theirs over these. */

const unlisted: DocumentLookup = () => undefined;

export function documentReferenceType(lookup: DocumentLookup = unlisted): ElementTypeDefinition<never> {
  return {
    type: DOCUMENT_REFERENCE_TYPE,
    name: "Referência",
    schemaVersion: 1,
    defaultSize: { width: 240, height: 56 },
    createData: () => ({ documentId: "", kind: "page", showPreview: false }),
    parse: parseDocumentReference,
    export: (element) => exportDocumentReference(element, lookup),
  };
}

export const externalLinkType: ElementTypeDefinition<never> = {
  type: EXTERNAL_LINK_TYPE,
  name: "Link externo",
  schemaVersion: 1,
  defaultSize: { width: 260, height: 64 },
  createData: () => ({ url: "" }),
  parse: parseExternalLink,
  export: exportExternalLink,
};

export function collectionViewType(lookup: DocumentLookup = unlisted): ElementTypeDefinition<never> {
  return {
    type: COLLECTION_VIEW_TYPE,
    name: "Visão de coleção",
    schemaVersion: 1,
    defaultSize: { width: 360, height: 300 },
    createData: () => ({ collectionId: "" }),
    parse: parseCollectionView,
    export: (element) => exportCollectionView(element, lookup),
  };
}
