import { DESKTOP_SESSION_BRIDGE } from "../../app/session/desktop-session-bridge";
import { mountPage } from "../shared/mount";
import { DesktopSearchPage } from "./desktop-search-page";

void mountPage(<DesktopSearchPage />, DESKTOP_SESSION_BRIDGE);
