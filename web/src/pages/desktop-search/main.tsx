import { whenFirstShown } from "./first-shown";

// The program makes the search window hidden at its start and shows it on the shortcut. Until then the page
// loads, reads and asks for nothing, so the main window's start has the web process and the service to
// itself and the hidden page holds next to no memory.
void whenFirstShown(document).then(async () => {
  const [{ mountPage }, { PageProviders }, { DesktopSearchPage }, { DESKTOP_SESSION_BRIDGE }] = await Promise.all([
    import("../shared/mount"),
    import("../../app/page-providers"),
    import("./desktop-search-page"),
    import("../../features/desktop"),
  ]);
  await mountPage(<DesktopSearchPage />, PageProviders, DESKTOP_SESSION_BRIDGE);
});
