import type { DocumentMetadata } from "@vindra/contract";
import type { PageContentPayload } from "@vindra/contract/content";
import { buildPagePayload } from "../../page";
import type { TemplateBody } from "./page-templates";

export interface TemplateCreationSteps {
  /** Creates the page at the root with the section's visibility. */
  createPage(title: string): Promise<DocumentMetadata>;
  /** Stores the page's first content. */
  saveFirstContent(documentId: string, payload: PageContentPayload): Promise<unknown>;
  /** Moves the page to the trash with the version it was created with. */
  trash(documentId: string, version: number): Promise<unknown>;
  open(documentId: string): void;
  /** The failure's own text, else the template notice. */
  failed(error: unknown): void;
}

/**
 * Creates a page from a template: the page, then its first content at revision 0, then opens it. A page made
 * for content that could not be stored goes to the trash, so no half-made page stays behind; a failure of
 * that removal is not the user's concern. Answers whether the page opened.
 */
export async function createFromTemplate(
  template: { defaultTitle: string },
  body: TemplateBody | null,
  steps: TemplateCreationSteps,
): Promise<boolean> {
  let created: DocumentMetadata | null = null;
  try {
    created = await steps.createPage(template.defaultTitle);
    if (body !== null) {
      await steps.saveFirstContent(created.id, buildPagePayload(created, body));
    }
    steps.open(created.id);
    return true;
  } catch (error) {
    if (created !== null && body !== null) {
      await steps.trash(created.id, created.version).catch(() => undefined);
    }
    steps.failed(error);
    return false;
  }
}
