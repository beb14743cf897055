/** The page as a standalone HTML file the browser downloads, so the text can leave a page that cannot save. */
export function exportStandaloneHtml(title: string, bodyHtml: string): void {
  const safeTitle = title.replace(/[&<>"]/g, (c) => `&#${c.charCodeAt(0)};`);
  const documentText = `<!doctype html>\n<html><head><meta charset="utf-8"><title>${safeTitle}</title></head><body>${bodyHtml}</body></html>\n`;
  const url = URL.createObjectURL(new Blob([documentText], { type: "text/html;charset=utf-8" }));
  const link = window.document.createElement("a");
  link.href = url;
  link.download = `${title.replace(/[\\/:*?"<>|\u0000-\u001f]+/g, "_").trim() || "pagina"}.html`;
  link.click();
  setTimeout(() => URL.revokeObjectURL(url), 0);
}
