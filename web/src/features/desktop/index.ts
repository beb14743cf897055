/*
 * What the program adds to the web client: the native sign-in as the page's session, the language report,
 * the main window's listeners, sticky-note creation, answering the program's quit and the desktop settings card.
 */
import { lazy } from "react";

export { DESKTOP_SESSION_BRIDGE } from "./desktop-session-bridge";
export { answerQuitRequests, quitOnShortcut } from "./quit-requests";
// Loaded when the account settings first show it (inside a Suspense boundary), so that the desktop windows,
// which take only the session bridge from here, load none of its controls.
export const DesktopSettingsCard = lazy(() => import("./settings-card").then((card) => ({ default: card.DesktopSettingsCard })));
