import type { BoardScreenProps } from "./props";

/** Stands in for the board screen until that screen takes this place; it shows the empty area the screen fills. */
export default function BoardScreen(props: BoardScreenProps) {
  return <div data-document-screen="board" data-read-only={props.readOnly || undefined} className="min-h-64 flex-1" />;
}
