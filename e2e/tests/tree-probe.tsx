// Bundled into a test's temporary folder (never into the shipped client): the main page's router and
// providers with a signed-in session whose requests carry a fixed test token, so the browser tests reach the
// workspace screens against the development service.
import { registerHeaderProvider } from "../../web/src/api/client/auth-headers";
import { AppRouter } from "../../web/src/app/routes/app-router";
import type { SessionBridge } from "../../web/src/app/session/session-bridge";
import { SessionStatusProvider, type SessionStatus } from "../../web/src/app/session/session-status";
import { mountPage } from "../../web/src/pages/shared/mount";
import type { ReactNode } from "react";

export const TREE_TEST_TOKEN = "tree-token";

registerHeaderProvider({ getHeaders: () => ({ Authorization: `Bearer ${TREE_TEST_TOKEN}` }) });

const SIGNED_IN: SessionStatus = { isLoading: false, isAuthenticated: true, authHeadersReady: true, identityKey: "test" };

const bridge: SessionBridge = {
  SessionSource: ({ children }: { children: ReactNode }) => <SessionStatusProvider value={SIGNED_IN}>{children}</SessionStatusProvider>,
  LocaleSync: () => null,
  SignedInListeners: () => null,
};

void mountPage(<AppRouter />, bridge);
