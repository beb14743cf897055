import "../../styles/note.css";
import { PageProviders } from "../../app/page-providers";
import { answerQuitRequests, DESKTOP_SESSION_BRIDGE } from "../../features/desktop";
import { countArrivingKeys } from "../../frame/arriving-keys";
import { mountPage } from "../shared/mount";
import { readNoteAddress } from "./address";
import { StickyNotePage } from "./sticky-note-page";

countArrivingKeys(window);
answerQuitRequests();
void mountPage(<StickyNotePage address={readNoteAddress(window.location.search)} />, PageProviders, DESKTOP_SESSION_BRIDGE);
