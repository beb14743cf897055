import { useEffect, useLayoutEffect, useRef } from "react";
import { listenCreateStickyNote } from "./bridge";
import { OpenDocumentListener } from "./open-document-listener";
import { useCreateStickyNote } from "./sticky-note-creation";

/** Runs the latest `createStickyNote` for each request of the tray's "new sticky note" item. */
function StickyNoteListener() {
  const { createStickyNote } = useCreateStickyNote();
  const latest = useRef(createStickyNote);
  useLayoutEffect(() => {
    latest.current = createStickyNote;
  });

  useEffect(() => {
    let active = true;
    let stop: (() => void) | undefined;
    listenCreateStickyNote(() => {
      if (active) latest.current();
    }).then(
      (unlisten) => {
        if (active) stop = unlisten;
        else unlisten();
      },
      () => undefined,
    );
    return () => {
      active = false;
      stop?.();
    };
  }, []);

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
