// The frame probe served to a Chromium of its own for the cases of one test file.
import { afterAll, beforeAll } from "vitest";
import { launchBrowser, type BrowserSession } from "../src/browser.js";
import { serveStatic } from "../src/browser-static.js";
import { buildFrameProbe } from "./frame-site";

export interface ServedProbe {
  readonly origin: string;
  readonly browser: BrowserSession;
}

/** The frame probe built, served and a Chromium launched for the cases of one test file; all gone after them. */
export function serveFrameProbeInChromium(): ServedProbe {
  let served: (ServedProbe & { close(): Promise<void> }) | null = null;
  beforeAll(async () => {
    const probe = await buildFrameProbe();
    const site = await serveStatic([probe.dir], "http://127.0.0.1:9");
    const browser = await launchBrowser();
    served = {
      origin: site.origin,
      browser,
      close: async () => {
        await browser.close();
        await site.close();
        await probe.remove();
      },
    };
  });
  afterAll(() => served?.close());
  const current = (): ServedProbe => {
    if (served === null) throw new Error("the probe is served only while the file's cases run");
    return served;
  };
  return {
    get origin() {
      return current().origin;
    },
    get browser() {
      return current().browser;
    },
  };
}
