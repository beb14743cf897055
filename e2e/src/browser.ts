// Debian's Chromium driven by playwright-core, for the built web client against the development service.
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { chromium, type BrowserContext, type Page } from "playwright-core";
import { installBridge, type BridgeAnswers, type BridgeCall } from "./browser-bridge.js";
import { PATIENCE_MS } from "./processes.js";

export type { BridgeAnswers, BridgeCall } from "./browser-bridge.js";

const CHROMIUM = "/usr/bin/chromium";
const ARGS = [
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

export interface BrowserSession {
  readonly context: BrowserContext;
  /** Content-security-policy violations reported by any page so far. */
  readonly violations: string[];
  /** Opens a page with the bridge stand-in answering from `bridge`. */
  open(url: string, bridge?: BridgeAnswers): Promise<Page>;
  /** The native commands a page has called through the stand-in. */
  bridgeCalls(page: Page): Promise<BridgeCall[]>;
  /** Fails when any page reported a policy violation. */
  assertNoViolations(): void;
  close(): Promise<void>;
}

function reportViolations(): void {
  document.addEventListener("securitypolicyviolation", (event) => {
    const report = (window as unknown as { __reportViolation?: (text: string) => void }).__reportViolation;
    report?.(`${event.violatedDirective} blocked ${event.blockedURI || "inline"} (${event.sourceFile}:${event.lineNumber})`);
  });
}

/**
 * A headless Chromium with a fresh profile, in the given language (the machine's unless told); every page
 * reports policy violations to the session.
 */
export async function launchBrowser(options: { locale?: string } = {}): Promise<BrowserSession> {
  const profile = await mkdtemp(join(tmpdir(), "vindra-chromium-"));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM,
    headless: true,
    args: ARGS,
    ...(options.locale === undefined ? {} : { locale: options.locale }),
  });
  // The browser's own waits (for an element, a navigation, a response) share the tests' one limit.
  context.setDefaultTimeout(PATIENCE_MS);
  const violations: string[] = [];
  await context.exposeFunction("__reportViolation", (text: string) => violations.push(text));
  await context.addInitScript(reportViolations);
  return {
    context,
    violations,
    open: async (url, bridge = {}) => {
      const page = await context.newPage();
      page.on("console", (message) => {
        if (/Content[- ]Security[- ]Policy/i.test(message.text())) violations.push(message.text());
      });
      await page.addInitScript(installBridge, bridge);
      await page.goto(url);
      return page;
    },
    bridgeCalls: (page) =>
      page.evaluate(() => (window as unknown as { __VINDRA_TEST__: { calls: BridgeCall[] } }).__VINDRA_TEST__.calls),
    assertNoViolations: () => {
      if (violations.length > 0) throw new Error(`content-security-policy violations:\n${violations.join("\n")}`);
    },
    close: async () => {
      await context.close();
      await rm(profile, { recursive: true, force: true });
    },
  };
}
