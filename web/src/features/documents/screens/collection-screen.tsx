import type { CollectionScreenProps } from "./props";

/** Stands in for the collection screen until that screen takes this place; it shows the empty area the screen fills. */
export default function CollectionScreen(props: CollectionScreenProps) {
  return <div data-document-screen="collection" data-read-only={props.readOnly || undefined} className="min-h-64 flex-1" />;
}
