import { AppRouter } from "../../app/routes/app-router";
import { DESKTOP_SESSION_BRIDGE } from "../../app/session/desktop-session-bridge";
import { mountPage } from "../shared/mount";

void mountPage(<AppRouter />, DESKTOP_SESSION_BRIDGE);
