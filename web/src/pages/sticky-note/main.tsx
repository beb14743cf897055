import "../../styles/note.css";
import { PageProviders } from "../../app/page-providers";
import { DESKTOP_SESSION_BRIDGE } from "../../features/desktop";
import { mountPage } from "../shared/mount";
import { readNoteAddress } from "./address";
import { StickyNotePage } from "./sticky-note-page";

void mountPage(<StickyNotePage address={readNoteAddress(window.location.search)} />, PageProviders, DESKTOP_SESSION_BRIDGE);
