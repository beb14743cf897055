// The search page of the built web client opened with the stand-in bridge; what the stand-in answers for the
// session survives the page's own reloads.
import type { Page } from "playwright-core";
import { installBridge, type BridgeAnswers, type BridgeCall } from "../src/browser-bridge.js";
import type { BrowserSession } from "../src/browser.js";

const NATIVE_SESSION = "test:native-session";

interface TestState {
  answers: BridgeAnswers;
  calls: BridgeCall[];
  emit(event: string, payload?: unknown): void;
}

/** Runs after the stand-in is installed: the session the test last set for the program, and the storage. */
function prepare({ storage }: { storage: Record<string, string> }): void {
  const state = (window as unknown as { __VINDRA_TEST__: TestState }).__VINDRA_TEST__;
  const session = sessionStorage.getItem("test:native-session");
  if (session !== null) state.answers.desktop_auth_session = JSON.parse(session) as unknown;
  sessionStorage.setItem("test:loads", String(Number(sessionStorage.getItem("test:loads") ?? "0") + 1));
  if (sessionStorage.getItem("test:prepared") === null) {
    // The browser's profile, and with it the origin's storage, lasts for the whole file.
    localStorage.clear();
    for (const [key, value] of Object.entries(storage)) localStorage.setItem(key, value);
    sessionStorage.setItem("test:prepared", "1");
  }
}

export interface StandInPage {
  readonly page: Page;
  calls(): Promise<BridgeCall[]>;
  /** How many times the page has loaded so far. */
  loads(): Promise<number>;
  /** What the program answers from now on, across reloads, for who is signed in. */
  setNativeSession(session: unknown): Promise<void>;
  answer(command: string, value: unknown): Promise<void>;
  emit(event: string): Promise<void>;
}

/** Opens a page in Portuguese with the stand-in answering `answers`, on a storage holding only `storage`. */
export async function openPage(
  browser: BrowserSession,
  address: string,
  answers: BridgeAnswers,
  storage: Record<string, string> = {},
): Promise<StandInPage> {
  const page = await browser.context.newPage();
  await page.addInitScript(installBridge, answers);
  await page.addInitScript(prepare, { storage: { "vindra-locale": "pt-BR", ...storage } });
  await page.goto(address);
  const test = () => (window as unknown as { __VINDRA_TEST__: TestState }).__VINDRA_TEST__;
  return {
    page,
    calls: () => page.evaluate(`(${test})().calls`) as Promise<BridgeCall[]>,
    loads: async () => Number(await page.evaluate(() => sessionStorage.getItem("test:loads"))),
    setNativeSession: async (session) => {
      await page.evaluate(([key, value]) => sessionStorage.setItem(key, JSON.stringify(value)), [
        NATIVE_SESSION,
        session,
      ] as const);
      await page.evaluate(`(${test})().answers.desktop_auth_session = ${JSON.stringify(session)};`);
    },
    answer: async (command, value) => {
      await page.evaluate(`(${test})().answers[${JSON.stringify(command)}] = ${JSON.stringify(value)};`);
    },
    emit: async (event) => {
      await page.evaluate(`(${test})().emit(${JSON.stringify(event)});`);
    },
  };
}
