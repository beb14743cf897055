import "../../styles/note.css";
import { lookup } from "@vindra/i18n/core";
import { stickyNoteKeys } from "@vindra/i18n/sticky-note";
import { answerQuitRequests } from "../../features/desktop";
import { readAccountLanguage } from "../../features/language";
import { syncDesktopLocale } from "../../desktop/bridge";
import { countArrivingKeys } from "../../frame/arriving-keys";
import { followTheme } from "../../frame/theme/follow-theme";
import { getCurrentLocale, initialLocale, loadLocaleCatalog, setCurrentLocale, storeLocale } from "../../i18n/locale";
import { translate } from "../../i18n/source-text";
import { readNoteAddress } from "./address";
import { startNotePage } from "./note-page";
import { noticeArea, type Texts } from "./note-view";

/*
 * A sticky note's window. Every note is a page of its own in the main window's web process, so this entry
 * loads only what a note shows and does: its editor and view, the session, the bridge and its texts.
 */

countArrivingKeys(window);
answerQuitRequests();
followTheme();

/** Tells the program the page's language, for the tray and the notes' titles. */
const reportLocale = () => void syncDesktopLocale(getCurrentLocale()).catch(() => undefined);
setCurrentLocale(initialLocale());
reportLocale();

// The note's own texts, not the whole catalog.
const t: Texts = (key) => lookup((locale) => stickyNoteKeys[locale], getCurrentLocale(), key);
const root = document.getElementById("root");
if (!root) throw new Error('The page has no element with id "root".');
const notices = noticeArea(() => translate("Fechar aviso"));
root.append(notices.element);
const notify = (message: string) => {
  notices.notify(message);
  // The dismiss button's name is a source text, whose catalogue loads with the first notice.
  loadLocaleCatalog(getCurrentLocale()).then(notices.update, () => undefined);
};

const page = startNotePage(root, readNoteAddress(window.location.search), t, notify, () => {
  // The account's language, once somebody is signed in, unless it is the one shown.
  readAccountLanguage((locale) => {
    if (locale === getCurrentLocale()) return;
    storeLocale(locale);
    reportLocale();
    page.update();
  });
});
