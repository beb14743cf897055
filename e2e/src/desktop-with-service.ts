// A private desktop beside the development service on the client's port, with the program's sign-in pointed at
// the service's identity provider and a test browser that records what the program asks it to open.
import { join } from "node:path";
import { startDevService, type DevService } from "../../devservice/src/server.js";
import { registerTestBrowser, type TestBrowser } from "./browser-handler.js";
import { startDesktopSession, type DesktopSession } from "./desktop-session.js";
import { waitFor } from "./processes.js";

// The client is built to reach the service at this port and the program's policy allows it.
const SERVICE_PORT = 5000;

export interface DesktopWithService {
  desktop: DesktopSession;
  service: DevService;
  browser: TestBrowser;
  /** The program's environment: the desktop's, signing in at the service, in the client's default language. */
  env: NodeJS.ProcessEnv;
  stop(): Promise<void>;
}

/** The development service on the client's port, once no other test holds it. */
function serviceOnClientPort(): Promise<DevService> {
  return waitFor(
    `port ${SERVICE_PORT} for the development service`,
    () => startDevService({ port: SERVICE_PORT }).catch(() => undefined),
    { intervalMs: 500 },
  );
}

export async function startDesktopWithService(): Promise<DesktopWithService> {
  const desktop = await startDesktopSession();
  let service: DevService;
  try {
    service = await serviceOnClientPort();
  } catch (error) {
    await desktop.stop();
    throw error;
  }
  const browser = registerTestBrowser(desktop.env, join(desktop.root, "browser"));
  // No language of the desktop's own: the client starts in Portuguese, its default.
  const env: NodeJS.ProcessEnv = { ...desktop.env, VINDRA_DESKTOP_AUTH_ISSUER: `${service.origin}/oidc`, LC_ALL: "C.UTF-8" };
  delete env.LANGUAGE;
  return {
    desktop,
    service,
    browser,
    env,
    stop: async () => {
      await service.close();
      await desktop.stop();
    },
  };
}
