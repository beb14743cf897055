import type { PageScreenProps } from "./props";

/** Stands in for the page screen until that screen takes this place; it shows the empty area the screen fills. */
export default function PageScreen(props: PageScreenProps) {
  return <div data-document-screen="page" data-read-only={props.readOnly || undefined} className="min-h-64 flex-1" />;
}
