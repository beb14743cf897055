import {
  createRootRouteWithContext,
  createRoute,
  createRouter,
  lazyRouteComponent,
  Outlet,
  redirect,
  stringifySearchWith,
} from "@tanstack/react-router";
import type { QueryClient } from "@tanstack/react-query";
import { roleCanEdit } from "@vindra/contract";
import { findDocument } from "@vindra/contract/hierarchy";
import { documentAccessQuery, documentsQuery, workspaceQuery, workspacesQuery } from "../../api/reads";
import { askTicketAhead } from "../../api/collaboration-tickets";
import { DocumentPage, isReadOnly, preloadDocumentScreen } from "../../features/documents";
import {
  DocumentInviteAcceptPage,
  InviteAcceptPage,
  validateWorkspaceSettingsSearch,
  WorkspaceHomePage,
  WorkspaceLayout,
  WorkspaceListPage,
  WorkspaceSettingsPage,
  WorkspaceStartPage,
} from "../../features/workspace";
import {
  AccountRedirectConexoes,
  AccountRedirectGeral,
  AccountRedirectPropostas,
  AccountSettingsPage,
  StandaloneAccountPage,
} from "../../features/settings";
import { NotFoundScreen, RouteErrorScreen } from "../../frame/route-screens";
import { loginPath } from "../../frame/return-to";
import { SessionGate, SessionPending } from "./session-gate";
import type { SessionWatch } from "../../frame/session/session-watch";
import { LoginScreen } from "./login-screen";
import * as pending from "./pending";
import {
  parseSearchText,
  validateAccountSearch,
  validateDocumentSearch,
  validateInvitationSearch,
  validateLoginSearch,
} from "./search";

/** Every screen but the login page loads on first use. */
const publicViewer = () => import("../../features/public");
const legal = () => import("../../features/legal");

interface RouterContext {
  session: SessionWatch;
  queryClient: QueryClient;
}

/** A read started ahead of the screen that makes it: its failure is the screen's to show. */
const ignoreFailure = () => undefined;

const rootRoute = createRootRouteWithContext<RouterContext>()({ component: Outlet, notFoundComponent: NotFoundScreen });

const loginRoute = createRoute({
  getParentRoute: () => rootRoute,
  path: "/login",
  validateSearch: validateLoginSearch,
  component: LoginScreen,
});

/**
 * The session gate. Its screens wait until the session is known, under the gate's splash; a signed-out start
 * goes to the login page before any of their code loads. Later changes of the session are the gate's own.
 */
const gateRoute = createRoute({
  getParentRoute: () => rootRoute,
  id: "_authenticated",
  beforeLoad: async ({ context, location }) => {
    const status = await context.session.settled();
    if (!status.isAuthenticated) throw redirect({ href: loginPath(location.href), replace: true });
  },
  pendingComponent: SessionPending,
  component: SessionGate,
});

const workspaceListRoute = createRoute({
  getParentRoute: () => gateRoute,
  path: "/",
  // The list is read while the screen's code arrives, unless already at hand.
  loader: ({ context: { queryClient } }) => {
    void queryClient.ensureQueryData(workspacesQuery()).catch(ignoreFailure);
  },
  component: WorkspaceListPage,
  pendingComponent: pending.WorkspacesPending,
});

/**
 * A signed-in start at the workspace list fetches the list's code as soon as somebody is known to be signed
 * in, and reads the list once the request headers are in, instead of when the gate opens, which waits for the
 * session's next render and the router's next turn. The list's route then finds both at hand or on their way,
 * the read in the same cache under the same key.
 */
export function startListAhead(router: AppRouter, queryClient: QueryClient, headersReady: boolean): void {
  const [, , landing] = router.getMatchedRoutes(router.state.location.pathname);
  if (landing !== workspaceListRoute) return;
  void router.loadRouteChunk(workspaceListRoute)?.catch(ignoreFailure);
  if (headersReady) void queryClient.ensureQueryData(workspacesQuery()).catch(ignoreFailure);
}

const workspaceRoute = createRoute({
  getParentRoute: () => gateRoute,
  path: "/w/$workspaceId",
  // The workspace and its documents are read together, while the layout's code arrives, unless already at hand.
  loader: ({ context: { queryClient }, params: { workspaceId } }) => {
    void queryClient.ensureQueryData(workspaceQuery(workspaceId)).catch(ignoreFailure);
    void queryClient.ensureQueryData(documentsQuery(workspaceId)).catch(ignoreFailure);
  },
  component: WorkspaceLayout,
  pendingComponent: pending.WorkspacePending,
});

const workspaceStartRoute = createRoute({
  getParentRoute: () => workspaceRoute,
  path: "/",
  component: WorkspaceStartPage,
  pendingComponent: pending.WorkspaceStartPending,
});

const workspaceOverviewRoute = createRoute({
  getParentRoute: () => workspaceRoute,
  path: "overview",
  component: WorkspaceHomePage,
  pendingComponent: pending.WorkspaceOverviewPending,
});

const documentRoute = createRoute({
  getParentRoute: () => workspaceRoute,
  path: "d/$documentId",
  validateSearch: validateDocumentSearch,
  // A link read ahead on hover is read again when followed: only an open asks for the room's ticket.
  preloadStaleTime: 0,
  // The document's access and its kind's screen code come while the route's own code and reads arrive; a
  // page opened (not a link hovered) asks for its room's ticket, which carries the whole shared page, too.
  loader: ({ context: { queryClient }, params: { workspaceId, documentId }, preload }) => {
    void queryClient.ensureQueryData(documentAccessQuery(workspaceId, documentId)).catch(ignoreFailure);
    const documents = queryClient.ensureQueryData(documentsQuery(workspaceId));
    void documents.then((list) => {
      const document = findDocument(list, documentId);
      if (document) preloadDocumentScreen(document.kind);
    }, ignoreFailure);
    if (preload) return;
    const workspace = queryClient.ensureQueryData(workspaceQuery(workspaceId));
    void Promise.all([documents, workspace]).then(([list, { role }]) => {
      const document = findDocument(list, documentId);
      if (document?.kind !== "page") return;
      // The access read when held, else the listed permission it confirms: the ticket leaves before the
      // screen's own reads, which the service may answer in turn.
      const held = queryClient.getQueryData(documentAccessQuery(workspaceId, documentId).queryKey);
      const readOnly = isReadOnly(held?.effectivePermission ?? document.permission, roleCanEdit(role));
      askTicketAhead(workspaceId, documentId, readOnly ? "read" : "write");
    }, ignoreFailure);
  },
  component: DocumentPage,
  pendingComponent: pending.DocumentPending,
});

const recordRoute = createRoute({
  getParentRoute: () => workspaceRoute,
  path: "d/$documentId/r/$recordId",
  component: lazyRouteComponent(() => import("../../features/collections"), "CollectionRecordPage"),
  pendingComponent: pending.RecordPending,
});

const workspaceSettingsRoute = createRoute({
  getParentRoute: () => workspaceRoute,
  path: "settings",
  validateSearch: validateWorkspaceSettingsSearch,
  component: WorkspaceSettingsPage,
  pendingComponent: pending.WorkspaceSettingsPending,
});

const workspaceAccountRoute = createRoute({
  getParentRoute: () => workspaceRoute,
  path: "account",
  validateSearch: validateAccountSearch,
  component: AccountSettingsPage,
  pendingComponent: pending.AccountPending,
});

const accountRoute = createRoute({
  getParentRoute: () => gateRoute,
  path: "/conta",
  component: AccountRedirectGeral,
  pendingComponent: pending.AccountRedirectPending,
});

const accountConnectionsRoute = createRoute({
  getParentRoute: () => gateRoute,
  path: "/conta/conexoes",
  component: AccountRedirectConexoes,
  pendingComponent: pending.ConnectionsRedirectPending,
});

const accountPlanRoute = createRoute({
  getParentRoute: () => gateRoute,
  path: "/conta/plano",
  validateSearch: validateAccountSearch,
  component: StandaloneAccountPage,
  pendingComponent: pending.AccountPending,
});

const accountProposalsRoute = createRoute({
  getParentRoute: () => gateRoute,
  path: "/conta/propostas",
  component: AccountRedirectPropostas,
  pendingComponent: pending.ProposalsRedirectPending,
});

const workspaceInvitationRoute = createRoute({
  getParentRoute: () => rootRoute,
  path: "/invite",
  validateSearch: validateInvitationSearch,
  component: InviteAcceptPage,
  pendingComponent: pending.InvitationPending,
});

const documentInvitationRoute = createRoute({
  getParentRoute: () => rootRoute,
  path: "/invite/document",
  validateSearch: validateInvitationSearch,
  component: DocumentInviteAcceptPage,
  pendingComponent: pending.InvitationPending,
});

const publishedDocumentRoute = createRoute({
  getParentRoute: () => rootRoute,
  path: "/p/$token",
  component: lazyRouteComponent(publicViewer, "PublishedDocumentScreen"),
  pendingComponent: pending.PublishedDocumentPending,
});

const termsRoute = createRoute({
  getParentRoute: () => rootRoute,
  path: "/termos",
  component: lazyRouteComponent(legal, "TermsScreen"),
  pendingComponent: pending.PlainPending,
});

const privacyRoute = createRoute({
  getParentRoute: () => rootRoute,
  path: "/privacidade",
  component: lazyRouteComponent(legal, "PrivacyScreen"),
  pendingComponent: pending.PlainPending,
});

export const routeTree = rootRoute.addChildren([
  loginRoute,
  gateRoute.addChildren([
    workspaceListRoute,
    workspaceRoute.addChildren([
      workspaceStartRoute,
      workspaceOverviewRoute,
      documentRoute,
      recordRoute,
      workspaceSettingsRoute,
      workspaceAccountRoute,
    ]),
    accountRoute,
    accountConnectionsRoute,
    accountPlanRoute,
    accountProposalsRoute,
  ]),
  workspaceInvitationRoute,
  documentInvitationRoute,
  publishedDocumentRoute,
  termsRoute,
  privacyRoute,
]);

/** The program opens the main window on its page file; the client takes that address as the workspace list. */
function enterPageFileAtRoot(): void {
  if (typeof window === "undefined" || window.location.pathname !== "/index.html") return;
  window.history.replaceState(window.history.state, "", `/${window.location.search}${window.location.hash}`);
}

export function createAppRouter(session: SessionWatch, queryClient: QueryClient) {
  enterPageFileAtRoot();
  return createRouter({
    routeTree,
    context: { session, queryClient },
    defaultPreload: "intent",
    scrollRestoration: true,
    // A lazy screen shows its placeholder at once and for no longer than its code takes to arrive.
    defaultPendingMs: 0,
    defaultPendingMinMs: 0,
    defaultErrorComponent: RouteErrorScreen,
    // Search values are plain texts, as links from mail and other programs write them.
    parseSearch: parseSearchText,
    stringifySearch: stringifySearchWith(String),
  });
}

type AppRouter = ReturnType<typeof createAppRouter>;

declare module "@tanstack/react-router" {
  interface Register {
    router: AppRouter;
  }
}
