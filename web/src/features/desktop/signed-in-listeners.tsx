import { useEffect, useLayoutEffect, useRef } from "react";
import { listenCreateStickyNote, listenDownloadFinished, listenSettingsNotSaved } from "../../desktop/bridge";
import { listenWhileMounted } from "../../desktop/listen-while-mounted";
import { isDownloadResult } from "../../desktop/records";
import { useNotice } from "../../frame/notices/notice-provider";
import { useLocale, useTranslate } from "../../i18n/locale-context";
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

/** Says where the program kept a file the page downloaded, or that it could not keep it. */
function DownloadListener() {
  const { notify } = useNotice();
  const tr = useTranslate();
  const tell = (payload: unknown) => {
    if (!isDownloadResult(payload)) return;
    if (payload.path === null) notify(tr("Não foi possível salvar o arquivo “{{value1}}”.", { value1: payload.fileName }));
    else notify(tr("Arquivo salvo em {{value1}}", { value1: payload.path }), "info");
  };
  const latest = useRef(tell);
  useLayoutEffect(() => {
    latest.current = tell;
  });

  useEffect(() => listenWhileMounted(listenDownloadFinished, (payload) => latest.current(payload)), []);

  return null;
}

/** What the main window listens for from the program while a user is signed in. */
export default function SignedInListeners() {
  return (
    <>
      <OpenDocumentListener />
      <StickyNoteListener />
      <SettingsNotSavedListener />
      <DownloadListener />
    </>
  );
}
