import { DESKTOP_SESSION_BRIDGE } from "../../app/session/desktop-session-bridge";
import { mountPage } from "../shared/mount";
import { ProductScreen } from "../shared/product-screen";

void mountPage(<ProductScreen />, DESKTOP_SESSION_BRIDGE);
