/** Resolves once the page is first visible on screen: at once when it already is. */
export function whenFirstShown(
  page: Pick<Document, "visibilityState" | "addEventListener" | "removeEventListener">,
): Promise<void> {
  return new Promise((resolve) => {
    if (page.visibilityState === "visible") return resolve();
    const onChange = () => {
      if (page.visibilityState !== "visible") return;
      page.removeEventListener("visibilitychange", onChange);
      resolve();
    };
    page.addEventListener("visibilitychange", onChange);
  });
}
