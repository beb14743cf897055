import { CollectionPage } from "../../collections";
import type { CollectionScreenProps } from "./props";

/* The collection screen of the document route, loaded with the route. */
export default function CollectionScreen(props: CollectionScreenProps) {
  return <CollectionPage workspaceId={props.workspaceId} document={props.document} readOnly={props.readOnly} />;
}
