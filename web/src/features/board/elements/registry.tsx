import {
  collectionViewType,
  documentReferenceType,
  externalLinkType,
  infrastructureServiceType,
  structuredCardType,
  umlClassType,
  type DocumentLookup,
  type ElementTypeDefinition,
} from "@vindra/board";
import {
  InfrastructureServiceView,
  StructuredCardView,
  UmlClassView,
  type BoardElementType,
  type ElementViewProps,
} from "@vindra/board/canvas";
import { useLocale, useTranslate, type DocumentMetadata } from "../outside";
import { BoardCollectionViewCard } from "./collection-view-card";
import { DocumentReferenceCard, type DocumentOpener } from "./document-reference-card";
import { ExternalLinkCard } from "./external-link-card";

function TranslatedUmlClassView(props: ElementViewProps) {
  const tr = useTranslate();
  const { locale } = useLocale();
  return <UmlClassView {...props} translate={tr} locale={locale} />;
}

function TranslatedInfrastructureServiceView(props: ElementViewProps) {
  const tr = useTranslate();
  const { locale } = useLocale();
  return <InfrastructureServiceView {...props} translate={tr} locale={locale} />;
}

const withView = (definition: ElementTypeDefinition<never>, component: BoardElementType["component"]): BoardElementType => ({
  ...definition,
  component,
});

/**
 * The board's custom element types with their views, for the board screen, the page's board embed and the
 * public viewer: reference and collection cards read titles from the workspace's document list and open
 * documents through the given opener. Build it once per combination of the three inputs.
 */
export function boardElementTypesWithViews(
  documents: readonly DocumentMetadata[],
  openDocument: DocumentOpener,
  workspaceId: string,
): BoardElementType[] {
  const byId = new Map(documents.map((document) => [document.id, document]));
  const lookup: DocumentLookup = (id) => byId.get(id);
  const DocumentReferenceView = (props: ElementViewProps) => {
    const documentId = props.element.data.documentId;
    return (
      <DocumentReferenceCard
        document={typeof documentId === "string" ? byId.get(documentId) : undefined}
        openDocument={openDocument}
        element={props.element}
        update={props.update}
        readOnly={props.readOnly}
        workspaceId={workspaceId}
      />
    );
  };
  const ExternalLinkView = (props: ElementViewProps) => (
    <ExternalLinkCard element={props.element} update={props.update} readOnly={props.readOnly} />
  );
  const CollectionView = (props: ElementViewProps) => {
    const collectionId = props.element.data.collectionId;
    return (
      <BoardCollectionViewCard
        document={typeof collectionId === "string" ? byId.get(collectionId) : undefined}
        workspaceId={workspaceId}
        openDocument={openDocument}
        element={props.element}
        update={props.update}
        readOnly={props.readOnly}
      />
    );
  };
  return [
    withView(documentReferenceType(lookup), DocumentReferenceView),
    withView(externalLinkType, ExternalLinkView),
    withView(collectionViewType(lookup), CollectionView),
    withView(umlClassType, TranslatedUmlClassView),
    withView(infrastructureServiceType(), TranslatedInfrastructureServiceView),
    withView(structuredCardType, StructuredCardView),
  ];
}
