import { useEffect, useLayoutEffect, useRef } from "react";
import { listenCreateStickyNote, listenSettingsNotSaved } from "../../desktop/bridge";
import { listenWhileMounted } from "../../desktop/listen-while-mounted";
import { useNotice } from "../../frame/notices/notice-provider";
import { useLocale } from "../../i18n/locale-context";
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

/** Tells the person when the program could not keep a language or sticky-note change on this computer. */
function SettingsNotSavedListener() {
  const { notify } = useNotice();
  const { t } = useLocale();
  const latest = useRef(() => notify(t("desktop.settingsNotSaved")));
  useLayoutEffect(() => {
    latest.current = () => notify(t("desktop.settingsNotSaved"));
  });

  useEffect(() => listenWhileMounted(listenSettingsNotSaved, () => latest.current()), []);

  return null;
}

/** What the main window listens for from the program while a user is signed in. */
export default function SignedInListeners() {
  return (
    <>
      <OpenDocumentListener />
      <StickyNoteListener />
      <SettingsNotSavedListener />
    </>
  );
}
