import { DOMParser as SchemaParser } from "@tiptap/pm/model";
import { pageSchema } from "../model";

/** The page tree an HTML text makes, as a comparable text; null when it cannot be read. */
function normalised(html: string): string | null {
  try {
    const holder = window.document.createElement("div");
    holder.innerHTML = html.trim() === "" ? "<p></p>" : html;
    return JSON.stringify(SchemaParser.fromSchema(pageSchema()).parse(holder).toJSON());
  } catch {
    return null;
  }
}

/**
 * Whether two HTML texts hold the same page: the same tree under the page's schema, however either was
 * written out (attribute order, entities, an empty page as "" or "<p></p>").
 */
export function sameContent(a: string, b: string): boolean {
  if (a === b) return true;
  const left = normalised(a);
  return left !== null && left === normalised(b);
}
