import { DESKTOP_SESSION_BRIDGE } from "../../features/desktop";
import { mountPage } from "../shared/mount";
import { ProductScreen } from "../shared/product-screen";

void mountPage(<ProductScreen />, DESKTOP_SESSION_BRIDGE);
