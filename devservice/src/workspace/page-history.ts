import { randomUUID } from "node:crypto";
import { isoNow, type Deps } from "./deps.js";
import { withoutTrailingEmptyParagraphs } from "./html-scan.js";
import type { PageBody, PageState, PageVersion, StoredDocument } from "./store.js";

/** A shared room's work goes into one version for this long... */
export const ROOM_VERSION_MS = 5 * 60_000;
/** ...or until this long after the last person left the room (their last copy may still be on its way). */
export const ROOM_LEFT_MS = 15_000;

interface OpenVersion {
  readonly versionId: string;
  readonly openedAt: number;
  /** When the room was last left empty, null while someone is in it. */
  emptiedAt: number | null;
}

const EMPTY_HTML = /^(\s|<p>\s*<\/p>)*$/;

/**
 * What the editor adds to any page it opens is no change of its content: the ids it gives every block, and the
 * empty paragraph it keeps at the end so there is always a line to type on.
 */
const meaningOf = (html: string): string => withoutTrailingEmptyParagraphs(html.replace(/ data-block-id="[^"]*"/g, ""));

function sameBody(a: PageBody, b: PageBody): boolean {
  return a.schemaVersion === b.schemaVersion && (a.html === b.html || meaningOf(a.html) === meaningOf(b.html));
}

/**
 * A page's revisions and their versions in the history. A save (or a restore) is a new revision with its own
 * version. In a shared room the page is the room's document and the service sees the readers' copy the editors
 * write every few seconds: the copies of a few minutes of work go into one version, updated as they come, and
 * a version closes when its time is up or shortly after the last person left the room. Whatever content is
 * replaced is always in a version first.
 */
export class PageHistory {
  /** By document id: the version a shared room's copies are going into. */
  private readonly open = new Map<string, OpenVersion>();

  constructor(private readonly deps: Deps) {}

  /** The page's versions, newest first. */
  versionsOf(documentId: string): PageVersion[] {
    return this.deps.store.pageVersions.group(documentId).sort((a, b) => b.revision - a.revision);
  }

  version(documentId: string, id: string): PageVersion | undefined {
    const version = this.deps.store.pageVersions.get(id.toLowerCase());
    return version?.documentId === documentId ? version : undefined;
  }

  /** A save or a restore: a new revision with its own version. */
  save(userId: string, document: StoredDocument, page: PageState, body: PageBody): PageState {
    this.open.delete(document.id);
    return this.revise(userId, document, page, body).page;
  }

  /**
   * The readers' copy of a shared page: it becomes the page's content and goes into the room's open version, or
   * opens a new one when it differs from what the history holds. `keepVersion` closes the version with this
   * content (what an editor asks for before replacing the whole page, as an import does).
   */
  project(userId: string, document: StoredDocument, page: PageState, body: PageBody, keepVersion: boolean): PageState {
    const { store } = this.deps;
    const now = this.deps.now();
    const at = isoNow(this.deps);
    const latest = this.latest(document.id);
    const open = this.open.get(document.id);
    let next: PageState;
    if (open !== undefined && latest?.id === open.versionId && this.isOpen(open, now)) {
      store.pageVersions.put({ ...latest, ...body, createdAt: at, createdBy: userId });
      next = store.pages.set(document.id, { ...page, ...body, updatedAt: at, updatedBy: userId });
      store.documents.put({ ...document, updatedAt: at });
    } else if (latest !== undefined && sameBody(latest, body)) {
      next = store.pages.set(document.id, { ...page, ...body, updatedAt: at, updatedBy: userId });
    } else {
      const revised = this.revise(userId, document, page, body);
      this.open.set(document.id, { versionId: revised.version.id, openedAt: now, emptiedAt: null });
      next = revised.page;
    }
    if (keepVersion) this.open.delete(document.id);
    return next;
  }

  /** Someone joined the page's shared room. */
  roomJoined(documentId: string): void {
    const open = this.open.get(documentId);
    if (open !== undefined) open.emptiedAt = null;
  }

  /** The last person left the page's shared room: its version closes once their last copy had time to arrive. */
  roomEmptied(documentId: string): void {
    const open = this.open.get(documentId);
    if (open !== undefined) open.emptiedAt = this.deps.now();
  }

  forget(): void {
    this.open.clear();
  }

  private isOpen(open: OpenVersion, now: number): boolean {
    return now - open.openedAt < ROOM_VERSION_MS && (open.emptiedAt === null || now - open.emptiedAt < ROOM_LEFT_MS);
  }

  private latest(documentId: string): PageVersion | undefined {
    let latest: PageVersion | undefined;
    for (const version of this.deps.store.pageVersions.group(documentId)) {
      if (latest === undefined || version.revision > latest.revision) latest = version;
    }
    return latest;
  }

  /** A new revision of the page holding `body`; content no version holds yet is kept in one of its own first. */
  private revise(
    userId: string,
    document: StoredDocument,
    page: PageState,
    body: PageBody,
  ): { page: PageState; version: PageVersion } {
    const { store } = this.deps;
    const at = isoNow(this.deps);
    const latest = this.latest(document.id);
    const held = latest === undefined ? EMPTY_HTML.test(page.html) : sameBody(latest, page);
    let revision = page.revision;
    if (!held) {
      revision += 1;
      store.pageVersions.put(this.versionOf(document, revision, page, page.updatedAt ?? at, page.updatedBy ?? userId));
    }
    revision += 1;
    const version = store.pageVersions.put(this.versionOf(document, revision, body, at, userId));
    const next = store.pages.set(document.id, { ...body, revision, updatedAt: at, updatedBy: userId });
    store.documents.put({ ...document, updatedAt: at });
    return { page: next, version };
  }

  private versionOf(document: StoredDocument, revision: number, body: PageBody, at: string, by: string): PageVersion {
    return {
      id: randomUUID(),
      documentId: document.id,
      revision,
      generation: document.generation,
      schemaVersion: body.schemaVersion,
      html: body.html,
      json: body.json,
      createdAt: at,
      createdBy: by,
    };
  }
}
