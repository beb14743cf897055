/** The registered custom element types a board knows besides its built-in ones. */
export const DOCUMENT_REFERENCE_TYPE = "vindra.document-reference";
export const EXTERNAL_LINK_TYPE = "vindra.external-link";
export const COLLECTION_VIEW_TYPE = "vindra.collection-view";
export const INFRASTRUCTURE_SERVICE_TYPE = "vindra.infrastructure.service";
export const STRUCTURED_CARD_TYPE = "board.structured-card";
export const UML_CLASS_TYPE = "vindra.uml.class";
