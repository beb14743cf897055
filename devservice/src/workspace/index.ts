import { z } from "zod";
import { controlRoute } from "../controls.js";
import type { ServiceModule } from "../router.js";
import { HttpError } from "../http.js";
import { findUser, type DevUser } from "../users.js";
import { accountRoutes } from "./account.js";
import { aclRoutes } from "./acl.js";
import { assetRoutes } from "./assets.js";
import { assistantControls, assistantRoutes } from "./assistant.js";
import { boardLibraryRoutes } from "./board-libraries.js";
import { boardRoutes } from "./boards.js";
import { checkpointRoutes } from "./checkpoints.js";
import { collaborationModule } from "./collaboration.js";
import { collectionRoutes } from "./collections/routes.js";
import { commentRoutes } from "./comments.js";
import { uuidSchema } from "./contract.js";
import type { Deps } from "./deps.js";
import { documentRoutes } from "./documents.js";
import { fixtureSchema, type Fixture } from "./fixture-schema.js";
import { loadFixture } from "./fixture.js";
import { invitationRoutes } from "./invitations.js";
import { notificationRoutes } from "./notifications.js";
import { PageHistory } from "./page-history.js";
import { pageRoutes } from "./pages.js";
import { publicationRoutes } from "./publication.js";
import { publicRoutes } from "./public.js";
import { Bearers } from "./request.js";
import { searchRoutes } from "./search.js";
import { sharingRoutes } from "./sharing.js";
import { DEFAULT_FIXTURE } from "./seed.js";
import { workspaceLegacyPart } from "./legacy.js";
import { WorkspaceStore } from "./store.js";
import { workspaceRoutes } from "./workspaces.js";

export { BACKLOG, DEFAULT_FIXTURE, SEED } from "./seed.js";
export type { Fixture } from "./fixture-schema.js";

export interface WorkspaceServiceOptions {
  readonly now: () => number;
  /** The user of a live access token of the identity provider, else null. */
  readonly verifyAccessToken: (token: string) => DevUser | null;
  /** Writes the changes made so far to the service's store (see `Deps.commit`). */
  readonly commit: () => void;
}

/** The fixture control reads bodies up to this size. */
const FIXTURE_BODY_LIMIT = 16 * 1024 * 1024;

const resetSchema = z.strictObject({
  fixture: z.union([z.enum(["default", "empty"]), fixtureSchema]).default("default"),
});

/** The workspace service under "/api": workspaces, members, documents, search, pages, boards, collections, comments, notifications, account. */
export function createWorkspaceModule(options: WorkspaceServiceOptions): ServiceModule {
  const deps: Deps = {
    store: new WorkspaceStore(),
    bearers: new Bearers(options.verifyAccessToken),
    now: options.now,
    commit: options.commit,
  };
  const history = new PageHistory(deps);
  const collaboration = collaborationModule(deps, history);
  const load = (fixture: Fixture | "default" | "empty") => {
    collaboration.reset();
    history.forget();
    loadFixture(deps.store, fixture === "default" ? DEFAULT_FIXTURE : fixture === "empty" ? {} : fixture, options.now());
  };
  load("default");

  return {
    routes: [
      ...workspaceRoutes(deps),
      ...documentRoutes(deps),
      ...sharingRoutes(deps),
      ...invitationRoutes(deps),
      ...aclRoutes(deps),
      ...publicationRoutes(deps),
      ...publicRoutes(deps),
      ...collectionRoutes(deps),
      ...searchRoutes(deps),
      ...pageRoutes(deps, history),
      ...collaboration.routes,
      ...boardRoutes(deps),
      ...boardLibraryRoutes(deps),
      ...checkpointRoutes(deps, collaboration.generationReplaced),
      ...commentRoutes(deps, collaboration.liveDocument),
      ...assetRoutes(deps),
      ...notificationRoutes(deps),
      ...accountRoutes(deps),
      ...assistantRoutes(deps),
    ],
    controls: [
      ...collaboration.controls,
      ...assistantControls(deps),
      // A fixture may hold a workspace of thousands of documents.
      controlRoute("/api/reset", resetSchema, ({ fixture }) => load(fixture), FIXTURE_BODY_LIMIT),
      controlRoute(
        "/api/tokens",
        z.strictObject({ tokens: z.record(z.string().min(1), uuidSchema.nullable()) }),
        ({ tokens }) => {
          const unknown = Object.values(tokens).find((sub) => sub !== null && findUser(sub.toLowerCase()) === undefined);
          if (unknown !== undefined) throw new HttpError(400, "USER_NOT_FOUND", "Conta não encontrada.", { sub: unknown });
          deps.bearers.setTokens(tokens);
        },
      ),
    ],
    reset: () => {
      deps.bearers.clear();
      load("default");
    },
    upgrade: collaboration.upgrade,
    close: collaboration.close,
    tables: deps.store.tables(),
    legacy: workspaceLegacyPart(deps.store),
  };
}
