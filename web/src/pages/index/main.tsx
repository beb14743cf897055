import "../../styles/app.css";
import { AppProviders } from "../../app/providers";
import { AppRouter } from "../../app/routes/app-router";
import { DESKTOP_SESSION_BRIDGE } from "../../features/desktop";
import { mountPage } from "../shared/mount";

void mountPage(<AppRouter />, AppProviders, DESKTOP_SESSION_BRIDGE);
