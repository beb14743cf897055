import { useEffect, useLayoutEffect, useRef } from "react";
import { listenCreateStickyNote } from "../../desktop/bridge";
import { listenWhileMounted } from "../../desktop/listen-while-mounted";
import { OpenDocumentListener } from "./open-document-listener";
import { useCreateStickyNote } from "./sticky-note-creation";

/** Runs the latest `createStickyNote` for each request of the tray's "new sticky note" item. */
function StickyNoteListener() {
  const { createStickyNote } = useCreateStickyNote();
  const latest = useRef(createStickyNote);
  useLayoutEffect(() => {
    latest.current = createStickyNote;
  });

  useEffect(() => listenWhileMounted(listenCreateStickyNote, () => latest.current()), []);

  return null;
}

/** What the main window listens for from the program while a user is signed in. */
export default function SignedInListeners() {
  return (
    <>
      <OpenDocumentListener />
      <StickyNoteListener />
    </>
  );
}
