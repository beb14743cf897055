import { DESKTOP_SESSION_BRIDGE } from "../../features/desktop";
import { mountPage } from "../shared/mount";
import { DesktopSearchPage } from "./desktop-search-page";

void mountPage(<DesktopSearchPage />, DESKTOP_SESSION_BRIDGE);
