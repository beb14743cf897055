// Bundled into a test's temporary folder (never into the shipped client): gives tests the API client of
// the web sources with the desktop sign-in's header provider over the page's bridge.
import {
  apiDownload,
  apiErrorMessage,
  apiRequest,
  registerHeaderProvider,
  SESSION_EXPIRED_EVENT,
  type RequestOptions,
} from "../../web/src/api/index";
import { setCurrentLocale } from "../../web/src/i18n/locale";

interface Bridge {
  invoke(command: string, args?: object): Promise<unknown>;
}

const bridge = (window as unknown as { __VINDRA__: Bridge }).__VINDRA__;

async function bearer(command: string): Promise<Record<string, string> | null> {
  try {
    const token = await bridge.invoke(command);
    return typeof token === "string" && token !== "" ? { Authorization: `Bearer ${token}` } : null;
  } catch {
    return null;
  }
}

registerHeaderProvider({
  getHeaders: async () => (await bearer("desktop_auth_access_token")) ?? {},
  refresh: () => bearer("desktop_auth_refresh"),
});

let expiries = 0;
window.addEventListener(SESSION_EXPIRED_EVENT, () => (expiries += 1));

type Outcome = { ok: true; value: unknown } | { ok: false; name: string; status?: number; code?: string; shown: string };

async function settle(run: () => Promise<unknown>): Promise<Outcome> {
  try {
    return { ok: true, value: await run() };
  } catch (error) {
    const fields = error as { name?: string; status?: number; code?: string };
    return {
      ok: false,
      name: fields.name ?? "",
      ...(fields.status === undefined ? {} : { status: fields.status }),
      ...(fields.code === undefined ? {} : { code: fields.code }),
      shown: apiErrorMessage(error),
    };
  }
}

const probe = {
  request: (path: string, options?: RequestOptions) => settle(() => apiRequest(path, options)),
  download: (path: string) =>
    settle(async () => {
      const file = await apiDownload(path);
      return { fileName: file.fileName, text: await file.blob.text() };
    }),
  setLocale: (locale: "pt-BR" | "en" | "es") => setCurrentLocale(locale),
  expiries: () => expiries,
};

Object.assign(window, { __probe: probe });
document.body.dataset.probe = "ready";
