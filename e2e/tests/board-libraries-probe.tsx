// Bundled into a benchmark's temporary folder (never into the shipped client): the libraries palette over the
// three built-in libraries and twenty imported ones of a hundred items, and a 1 MiB library file, with timers the
// benchmark calls in the page.
import { createRef } from "react";
import { createRoot } from "react-dom/client";
// The scrollbars every page of the program draws; the engine's own animate, and their repaints would be measured.
import "../../web/src/styles/scrollbars.css";
import {
  BUILT_IN_LIBRARIES,
  LIBRARY_LIMITS,
  serializeLibraryManifest,
  validateLibraryManifest,
  type LibraryManifest,
} from "../../packages/board/src/libraries/index";
import { AppProviders } from "../../web/src/app/providers";
import { readLibraryFile } from "../../web/src/features/board/libraries/flows";
import { mergeLibraries } from "../../web/src/features/board/libraries/merged";
import { Palette } from "../../web/src/features/board/libraries/panel";
import { storeLocale } from "../../web/src/i18n/locale";
import "../../web/src/styles/app.css";

const SHAPES = ["process", "decision", "database", "document", "cloud", "terminator"];
const CATEGORIES = ["Processos", "Dados", "Rede", "Pessoas", "Entregas", "Riscos"];

function shapeElement(id: string, x: number, shape: string, label: string) {
  return { id, type: "rectangle", x, y: 0, width: 160, height: 90, style: { fill: "#eee9ff", stroke: "#5b46c4" }, label, shape };
}

/** A library of `items` items whose fragments hold `elements` shapes in a row, linked one to the next. */
function library(index: number, items: number, elements: number, text = ""): unknown {
  return {
    formatVersion: 1,
    id: `bench.biblioteca-${index}`,
    version: "1.0.0",
    name: `Biblioteca ${index}`,
    description: `Itens de exemplo número ${index}`,
    license: "CC-BY-4.0",
    items: Array.from({ length: items }, (_, i) => ({
      id: `item-${i}`,
      title: `Item ${i} da biblioteca ${index}`,
      description: `Descrição do item ${i}, com ação e decisão.`,
      category: CATEGORIES[i % CATEGORIES.length],
      tags: [`tag-${i % 7}`, `grupo-${index}`, "exemplo"],
      entry: {
        kind: "fragment",
        content: {
          elements: Array.from({ length: elements }, (_, e) =>
            shapeElement(`e${e}`, e * 200, SHAPES[(i + e) % SHAPES.length]!, `Forma ${e} do item ${i}${text}`),
          ),
          edges: Array.from({ length: Math.min(elements - 1, 50 - elements) }, (_, e) => ({
            id: `c${e}`,
            source: `e${e}`,
            target: `e${e + 1}`,
          })),
        },
      },
    })),
  };
}

let entries: ReturnType<typeof mergeLibraries> = [];

/** The largest file of this shape within the limit: as many shapes per item, with labels as long, as fit in 1 MiB. */
function megabyteFile(): string {
  const size = (elements: number, pad: number) => {
    const text = serializeLibraryManifest(validateLibraryManifest(library(0, 100, elements, " ".repeat(pad) + ".")));
    return { text, bytes: new TextEncoder().encode(text).length };
  };
  // Each character of padding adds the same bytes to every label: for the most shapes per item that leave room,
  // the padding that fills the limit is found by proportion from two sizes (labels stay within their 300
  // characters), then walked back until the file fits.
  for (let elements = 25; elements >= 1; elements--) {
    const bare = size(elements, 0);
    if (bare.bytes >= LIBRARY_LIMITS.manifestBytes) continue;
    const padded = size(elements, 100);
    let pad = Math.floor(((LIBRARY_LIMITS.manifestBytes - bare.bytes) * 100) / (padded.bytes - bare.bytes));
    if (pad > 250) continue;
    for (; pad >= 0; pad--) {
      const file = size(elements, pad);
      if (file.bytes <= LIBRARY_LIMITS.manifestBytes) return file.text;
    }
  }
  throw new Error("no file of this shape comes near 1 MiB");
}

let file = "";
const search = createRef<HTMLInputElement>();
const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!;
const painted = () => new Promise<void>((done) => requestAnimationFrame(() => setTimeout(done, 0)));

/** Until the palette's results show the field's query: they follow it as a deferred value, busy meanwhile. */
function resultsShown(): Promise<void> {
  const results = document.querySelector('[data-testid="library-results"]');
  if (!results?.hasAttribute("aria-busy")) return Promise.resolve();
  return new Promise((done) => {
    const observer = new MutationObserver(() => {
      if (results.hasAttribute("aria-busy")) return;
      observer.disconnect();
      done();
    });
    observer.observe(results, { attributes: true, attributeFilter: ["aria-busy"] });
  });
}

/** Types a query key by key from an empty field, each key timed until its results are drawn (the next painted frame). */
async function typeQuery(input: HTMLInputElement, query: string, bare: boolean): Promise<number[]> {
  const samples: number[] = [];
  for (let length = 1; length <= query.length; length++) {
    const start = performance.now();
    setValue.call(input, query.slice(0, length));
    input.dispatchEvent(new Event("input", { bubbles: true }));
    if (!bare) await resultsShown();
    await painted();
    samples.push(performance.now() - start);
  }
  setValue.call(input, "");
  input.dispatchEvent(new Event("input", { bubbles: true }));
  if (!bare) await resultsShown();
  await painted();
  return samples;
}

async function timed(run: () => Promise<unknown>): Promise<number> {
  const start = performance.now();
  await run();
  return performance.now() - start;
}

Object.assign(window, {
  __libraries: {
    items: () => entries.reduce((sum, entry) => sum + (entry.manifest?.items.length ?? 0), 0),
    /** Makes the 1 MiB file once, before its imports are timed; answers its size. */
    prepareFile: () => {
      file ||= megabyteFile();
      return new TextEncoder().encode(file).length;
    },
    /** The palette's search field, or (the floor) a field nothing listens to. */
    type: (query: string, bare: boolean) =>
      typeQuery(bare ? (document.getElementById("bare") as HTMLInputElement) : search.current!, query, bare),
    /** Importing the 1 MiB file as the import dialog does: read, parsed, validated and checked for this board. */
    importFile: () => timed(() => readLibraryFile(new File([file], "grande.library.json", { type: "application/json" }))),
    /** The floor of an import: reading and parsing the same file as JSON, nothing checked. */
    parseFile: () => timed(async () => JSON.parse(await new File([file], "grande.library.json").text())),
  },
});

function Page() {
  return (
    <div style={{ display: "flex", gap: 16, height: "100vh" }}>
      <aside style={{ width: 360, display: "flex", flexDirection: "column", borderRight: "1px solid #ddd" }}>
        <Palette
          libraries={entries}
          error={null}
          readOnly={false}
          width={360}
          searchRef={search}
          openManager={() => undefined}
          insert={() => undefined}
        />
      </aside>
      <input id="bare" aria-label="floor" />
    </div>
  );
}

storeLocale("pt-BR");
// The libraries are made once the page has loaded, so that loading stays quick however slow the machine.
addEventListener("load", () => {
  const imported: LibraryManifest[] = Array.from({ length: 20 }, (_, i) => validateLibraryManifest(library(i + 1, 100, 3)));
  entries = mergeLibraries({ builtIns: BUILT_IN_LIBRARIES, service: [], details: new Map(), browser: imported });
  createRoot(document.getElementById("root") as HTMLElement).render(
    <AppProviders>
      <Page />
    </AppProviders>,
  );
  requestAnimationFrame(() => (document.body.dataset.probe = "ready"));
});
