/*
 * What the program adds to the web client: the native sign-in as the page's session, the language report,
 * the main window's listeners, sticky-note creation and the desktop settings card.
 */
export { DESKTOP_SESSION_BRIDGE } from "./desktop-session-bridge";
export { DesktopSettingsCard } from "./settings-card";
