import "../../styles/app.css";
import { AppProviders } from "../../app/providers";
import { AppRouter } from "../../app/routes/app-router";
import { answerQuitRequests, DESKTOP_SESSION_BRIDGE, quitOnShortcut } from "../../features/desktop";
import { countArrivingKeys } from "../../frame/arriving-keys";
import { mountPage } from "../shared/mount";

countArrivingKeys(window);
answerQuitRequests();
quitOnShortcut(window);
void mountPage(<AppRouter />, AppProviders, DESKTOP_SESSION_BRIDGE);
