import type { ElementTypeDefinition } from "../scene/registry.ts";
import {
  COLLECTION_VIEW_TYPE,
  DOCUMENT_REFERENCE_TYPE,
  EXTERNAL_LINK_TYPE,
  INFRASTRUCTURE_SERVICE_TYPE,
  STRUCTURED_CARD_TYPE,
  UML_CLASS_TYPE,
} from "./ids.ts";
import {
  defaultInfrastructureService,
  exportInfrastructureService,
  parseInfrastructureService,
} from "./infrastructure-service.ts";
import {
  exportCollectionView,
  exportDocumentReference,
  exportExternalLink,
  parseCollectionView,
  parseDocumentReference,
  parseExternalLink,
  type DocumentLookup,
} from "./links.ts";
import {
  STRUCTURED_CARD_NAME,
  blankStructuredCardDescriptor,
  exportStructuredCard,
  parseStructuredCardPayload,
} from "./structured-card.ts";
import { defaultUmlClass, exportUmlClass, parseUmlClass } from "./uml-class.ts";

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

export function infrastructureServiceType(locale?: string): ElementTypeDefinition<never> {
  return {
    type: INFRASTRUCTURE_SERVICE_TYPE,
    name: "Serviço de infraestrutura",
    schemaVersion: 1,
    builtIn: false,
    defaultSize: { width: 300, height: 170 },
    createData: () => defaultInfrastructureService(),
    parse: parseInfrastructureService,
    export: (element) => exportInfrastructureService(element, locale),
  };
}

export const structuredCardType: ElementTypeDefinition<never> = {
  type: STRUCTURED_CARD_TYPE,
  name: STRUCTURED_CARD_NAME,
  schemaVersion: 1,
  builtIn: false,
  defaultSize: { width: 240, height: 110 },
  createData: () => ({ descriptor: blankStructuredCardDescriptor(), values: {} }),
  parse: parseStructuredCardPayload,
  export: exportStructuredCard,
};

export const umlClassType: ElementTypeDefinition<never> = {
  type: UML_CLASS_TYPE,
  name: "Classe UML",
  schemaVersion: 1,
  builtIn: false,
  defaultSize: { width: 250, height: 172 },
  createData: () => defaultUmlClass(),
  parse: parseUmlClass,
  export: exportUmlClass,
};

/**
 * The six custom types without views, for wherever a board is parsed, stored, checkpointed, exported or shown
 * read-only; give them to `createElementTypeRegistry`.
 */
export const boardCustomElementTypes: readonly ElementTypeDefinition<never>[] = Object.freeze([
  documentReferenceType(),
  externalLinkType,
  collectionViewType(),
  infrastructureServiceType(),
  structuredCardType,
  umlClassType,
]);
