// The page editor as a person types in it, in the program's own WebKitGTK web view and in Chromium, against
// the development service: lines typed after Enter are painted, lists start and end from the keyboard, undo
// and redo, copy and paste, find and replace, a mind map's node keys kept inside its block. Screenshots go to
// out/webkit-page-editor/<engine>/.
import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { ANA, centerOf, ENGINES, startEngineSite, type EngineSite, type EngineView } from "../src/engines.js";
import { PATIENCE_MS } from "../src/processes.js";
import { inkColumns, type Region } from "../src/pixels.js";

const WS = "7b1d2c3e-4f50-4a6b-8c7d-9e0f1a2b3c5e";
const ID = {
  notes: "0a1b2c3d-0000-4000-8000-0000000000e1",
  fruit: "0a1b2c3d-0000-4000-8000-0000000000e2",
  blank: "0a1b2c3d-0000-4000-8000-0000000000e3",
  long: "0a1b2c3d-0000-4000-8000-0000000000e4",
  mindMap: "0a1b2c3d-0000-4000-8000-0000000000e5",
  embeds: "0a1b2c3d-0000-4000-8000-0000000000e6",
};
/** Long enough that blocks far from the view stand in for themselves. */
const LONG_LINES = 400;

const FIXTURE = {
  workspaces: [{ id: WS, name: "Editor" }],
  members: [{ workspaceId: WS, userId: ANA.sub, role: "owner" }],
  documents: [
    { id: ID.notes, workspaceId: WS, kind: "page", title: "Notas", createdBy: ANA.sub },
    { id: ID.fruit, workspaceId: WS, kind: "page", title: "Fruta", createdBy: ANA.sub },
    { id: ID.blank, workspaceId: WS, kind: "page", title: "Rascunho", createdBy: ANA.sub },
    { id: ID.long, workspaceId: WS, kind: "page", title: "Longa", createdBy: ANA.sub },
    { id: ID.mindMap, workspaceId: WS, kind: "page", title: "Ideias", createdBy: ANA.sub },
    { id: ID.embeds, workspaceId: WS, kind: "page", title: "Com blocos", createdBy: ANA.sub },
  ],
  pages: [
    {
      documentId: ID.notes,
      revisions: [
        {
          html:
            "<h2>Começo</h2><p>Primeiro parágrafo da página</p>" +
            "<ul><li><p>item de lista</p></li><li><p>outro item</p></li></ul><p>Parágrafo de baixo</p>",
          by: ANA.sub,
          daysAgo: 1,
        },
      ],
    },
    { documentId: ID.fruit, revisions: [{ html: "<p>banana</p>", by: ANA.sub, daysAgo: 1 }] },
    { documentId: ID.blank, revisions: [{ html: "<p></p>", by: ANA.sub, daysAgo: 1 }] },
    {
      documentId: ID.mindMap,
      // A mind-map block without data reads as the default map: "Ideia central" with "Ideia 1" to "Ideia 3".
      revisions: [{ html: '<p>Antes do mapa</p><div data-type="mindMap"></div><p>Depois do mapa</p>', by: ANA.sub, daysAgo: 1 }],
    },
    {
      documentId: ID.embeds,
      revisions: [
        {
          html:
            `<p>Linha A</p><div data-vindra-reference data-target-id="${"0a1b2c3d-0000-4000-8000-0000000000e2"}"></div>` +
            '<div data-type="mindMap" data-mindmap=\'{"root":{"id":"r","text":"Ideia","children":[{"id":"c","text":"Ramo","children":[]}]}}\'></div>' +
            '<div data-vindra-collection data-title="Tarefas"></div><p>Linha B</p>',
          by: ANA.sub,
          daysAgo: 1,
        },
      ],
    },
    {
      documentId: ID.long,
      revisions: [
        {
          html: Array.from({ length: LONG_LINES }, (_, n) => `<p>linha ${n}</p>`).join(""),
          by: ANA.sub,
          daysAgo: 1,
        },
      ],
    },
  ],
};

interface Block {
  tag: string;
  text: string;
  box: Region;
}

/** The editor's text blocks (paragraphs and headings, list items' included) with their boxes. */
const blocks = (view: EngineView): Promise<Block[]> =>
  view.evaluate(() =>
    [...document.querySelectorAll<HTMLElement>(".vindra-editor :is(p, h1, h2, h3)")].map((element) => {
      const box = element.getBoundingClientRect();
      return {
        tag: element.tagName.toLowerCase(),
        text: element.textContent ?? "",
        box: { x: box.x, y: box.y, width: box.width, height: box.height },
      };
    }),
  );

/** The editor's document as it stands, embeds and their records included. */
const editorDocument = (view: EngineView) =>
  view.evaluate(() =>
    JSON.stringify((document.querySelector(".vindra-editor") as unknown as { editor: { getJSON(): unknown } }).editor.getJSON()),
  );

/** Waits until the editor's document, read as `editorDocument` reads it, is `json`. */
const editorDocumentBecomes = (view: EngineView, what: string, json: string) =>
  view.waitFor(
    what,
    (expected) =>
      JSON.stringify(
        (document.querySelector(".vindra-editor") as unknown as { editor: { getJSON(): unknown } }).editor.getJSON(),
      ) === expected || null,
    json,
  );

const editorText = (view: EngineView) => view.evaluate(() => document.querySelector(".vindra-editor")?.textContent ?? "");

/** Clicks the end of the text block whose text is `text`: past its last character, on its last line. */
async function clickEndOf(view: EngineView, text: string): Promise<void> {
  // A long page draws the blocks near the view a moment after it opens; wait for this one's box.
  await view.waitFor(
    `the block "${text}" drawn`,
    (wanted) =>
      [...document.querySelectorAll<HTMLElement>(".vindra-editor :is(p, h1, h2, h3)")].some(
        (element) => element.textContent === wanted && element.getBoundingClientRect().height > 0,
      ) || null,
    text,
  );
  // On a loaded machine WebKitGTK now and then leaves the caret at the page's start after the first click of
  // a freshly opened page; a person would click again, and so does the test, at most twice more.
  for (let attempt = 1; ; attempt++) {
    // Just past the last character, measured at each click: embeds that finish drawing move the block, and its
    // far right edge may lie under the floating feedback button.
    const end = await view.evaluate((wanted) => {
      const block = [...document.querySelectorAll<HTMLElement>(".vindra-editor :is(p, h1, h2, h3)")].find(
        (element) => element.textContent === wanted,
      );
      if (block === undefined) return null;
      const range = document.createRange();
      range.selectNodeContents(block);
      const lines = range.getClientRects();
      const last = lines[lines.length - 1];
      return last === undefined ? null : { x: last.right + 2, y: last.top + last.height / 2 };
    }, text);
    if (end === null) throw new Error(`no block "${text}" in the editor`);
    await view.click(end);
    const placed = view.waitFor(
      `the caret in the block "${text}"`,
      (wanted) => {
        const caret = getSelection();
        return (caret?.isCollapsed && caret.anchorNode?.parentElement?.closest("p, h1, h2, h3")?.textContent === wanted) || null;
      },
      text,
      PATIENCE_MS / 3,
    );
    if (attempt === 3) return void (await placed);
    if (
      await placed.then(
        () => true,
        () => false,
      )
    )
      return;
  }
}

describe.each(ENGINES)("the page editor in %s", (engine) => {
  let site: EngineSite;

  beforeAll(async () => {
    site = await startEngineSite(engine, { shots: "webkit-page-editor" });
  });
  afterAll(async () => {
    await site?.stop();
  });
  beforeEach(async () => {
    await site.load(FIXTURE);
  });

  /** The page opened and shared in its room, so the editor is the one the typing goes to. */
  async function openPage(documentId: string): Promise<EngineView> {
    const view = await site.open(`/w/${WS}/d/${documentId}`);
    await view.waitFor("the shared page's editor", () =>
      document.querySelector("[data-collaborative] .vindra-editor[contenteditable=true] p") ? true : null,
    );
    // Seeding the room and taking up a kept draft replace the document, which puts the caret back at its start.
    await view.waitFor("the page saved for everyone", () => document.querySelector("[data-save-state=saved]") !== null);
    await view.evaluate(() => document.fonts.ready.then(() => true));
    return view;
  }

  it("paints every line typed after Enter at the end of a paragraph, and the blocks below them", async () => {
    const view = await openPage(ID.notes);
    let last = "Primeiro parágrafo da página";
    const typed: string[] = [];
    for (let round = 1; round <= 3; round++) {
      await clickEndOf(view, last);
      await view.press("Enter");
      last = `Linha ${round} digitada agora`;
      await view.type(last);
      typed.push(last);
    }
    await view.waitFor(
      "the typed lines in the editor",
      (lines) => {
        const texts = [...document.querySelectorAll(".vindra-editor p")].map((p) => p.textContent);
        return lines.every((line) => texts.includes(line));
      },
      typed,
    );
    const shot = await site.shoot(view, "typed-lines");
    const scale = await view.evaluate(() => devicePixelRatio);
    const shown = await blocks(view);
    const order = shown.map((block) => block.text);
    expect(order).toEqual([
      "Começo",
      "Primeiro parágrafo da página",
      ...typed,
      "item de lista",
      "outro item",
      "Parágrafo de baixo",
    ]);
    const blank = shown.filter((block) => inkColumns(shot, block.box, scale) < 20).map((block) => block.text);
    expect(blank, "blocks painted blank").toEqual([]);
  });

  it("starts a bulleted and a numbered list from the keyboard, and leaves a list with Enter on an empty item", async () => {
    const view = await openPage(ID.blank);
    const [first] = await blocks(view);
    await view.click({ x: first!.box.x + 20, y: first!.box.y + first!.box.height / 2 });
    await view.type("- compras");
    await view.press("Enter");
    await view.type("contas");
    await view.press("Enter");
    await view.press("Enter");
    await view.type("1. primeiro");
    await view.press("Enter");
    await view.type("segundo");
    const structure = () =>
      view.evaluate(() =>
        [...(document.querySelector(".vindra-editor")?.children ?? [])]
          .filter((block) => block.textContent !== "")
          .map(
            (block) =>
              `${block.tagName.toLowerCase()}:${[...block.querySelectorAll("li")].map((li) => li.textContent).join("|")}`,
          ),
      );
    await view.waitFor("the numbered list's second item", () =>
      [...document.querySelectorAll(".vindra-editor ol li")].some((li) => li.textContent === "segundo"),
    );
    expect(await structure()).toEqual(["ul:compras|contas", "ol:primeiro|segundo"]);
    const shot = await site.shoot(view, "lists");
    const blank = (await blocks(view))
      .filter((block) => block.text !== "" && inkColumns(shot, block.box) < 10)
      .map((block) => block.text);
    expect(blank, "list items painted blank").toEqual([]);
  });

  it("undoes and redoes typing", async () => {
    const view = await openPage(ID.notes);
    await clickEndOf(view, "Parágrafo de baixo");
    await view.type(" e mais");
    await view.waitFor("the typed words", () =>
      [...document.querySelectorAll(".vindra-editor p")].some((p) => p.textContent === "Parágrafo de baixo e mais"),
    );
    // Typing slower than the room's history gathers it (a loaded machine) makes several steps: each key
    // takes one back or brings it again, and the text changes with each.
    const step = async (keys: string, before: string) => {
      await view.press(keys);
      return view.waitFor(
        `a step after ${keys}`,
        (was) => {
          const paragraphs = document.querySelectorAll(".vindra-editor p");
          const now = paragraphs[paragraphs.length - 1]?.textContent ?? "";
          return now !== was ? now : null;
        },
        before,
      );
    };
    let steps = 0;
    for (let text = "Parágrafo de baixo e mais"; text !== "Parágrafo de baixo"; steps++) {
      expect(steps).toBeLessThan(" e mais".length);
      text = await step("Control+z", text);
    }
    for (let text = "Parágrafo de baixo"; steps > 0; steps--) text = await step("Control+Shift+z", text);
    await view.waitFor("the words redone", () =>
      [...document.querySelectorAll(".vindra-editor p")].some((p) => p.textContent === "Parágrafo de baixo e mais"),
    );
  });

  // Everything selected and replaced at once, by a key or by Backspace: one undo brings back exactly what was
  // there, the embeds' records included, and one redo replaces it again.
  it.each([
    { page: "notes", replace: "z", shown: "z" },
    { page: "notes", replace: "Backspace", shown: "" },
    { page: "embeds", replace: "z", shown: "z" },
  ] as const)(
    "takes back replacing the whole page ($page, $replace) in one undo, and redoes it",
    async ({ page, replace, shown }) => {
      const view = await openPage(ID[page]);
      await clickEndOf(view, page === "notes" ? "Parágrafo de baixo" : "Linha B");
      const before = await editorDocument(view);
      await view.press("Control+a");
      if (replace === "Backspace") await view.press("Backspace");
      else await view.type(replace);
      const replaced = await view.waitFor(
        "the page replaced",
        (text) => {
          const editor = document.querySelector(".vindra-editor");
          return editor?.textContent === text &&
            editor.querySelectorAll("[data-type], [data-vindra-reference], [data-vindra-collection]").length === 0
            ? JSON.stringify((editor as unknown as { editor: { getJSON(): unknown } }).editor.getJSON())
            : null;
        },
        shown,
      );
      await view.press("Control+z");
      await editorDocumentBecomes(view, "the page as it was", before);
      await site.shoot(view, `select-all-undone-${page}`);
      // The page as it was opened (its room seeded from the stored page) is no step of anyone's: nothing is left.
      await view.waitFor("nothing more to undo", () =>
        document.querySelector<HTMLButtonElement>("[data-page-toolbar] [data-toolbar-item=undo]")?.disabled === true
          ? true
          : null,
      );
      await view.press("Control+Shift+z");
      await editorDocumentBecomes(view, "the replacement again", replaced);
    },
  );

  it("goes on at the start of the text after Enter in the title; the toolbar's undo and redo follow the room", async () => {
    const view = await openPage(ID.notes);
    const heading = () => document.querySelector(".vindra-editor h2")?.textContent ?? "";
    const control = async (item: "undo" | "redo") => {
      const at = await view.waitFor(
        `the toolbar's ${item} offered`,
        (id) => {
          const button = document.querySelector<HTMLButtonElement>(`[data-page-toolbar] [data-toolbar-item=${id}]`);
          const box = button && !button.disabled ? button.getBoundingClientRect() : null;
          return box ? { x: box.x + box.width / 2, y: box.y + box.height / 2 } : null;
        },
        item,
      );
      await view.click(at);
    };
    const title = await view.evaluate(() => {
      const box = document.querySelector("[data-title-field]")!.getBoundingClientRect();
      return { x: box.x + 40, y: box.y + box.height / 2 };
    });
    await view.click(title);
    await view.press("End");
    await view.press("Enter");
    await view.type("Hoje ");
    await view.waitFor("the words at the start of the text", () =>
      document.querySelector(".vindra-editor h2")?.textContent === "Hoje Começo" ? true : null,
    );
    await site.shoot(view, "title-enter");
    await control("undo");
    await view.waitFor("typing taken back", () => {
      const text = document.querySelector(".vindra-editor h2")?.textContent ?? "";
      return text !== "Hoje Começo" && text.endsWith("Começo");
    });
    await control("redo");
    await view.waitFor("typing back again", () =>
      document.querySelector(".vindra-editor h2")?.textContent === "Hoje Começo" ? true : null,
    );
    expect(await view.evaluate(heading)).toBe("Hoje Começo");
  });

  it("on a long page, types and paints lines at a drawn block, and copies a selection reaching the blocks standing in", async () => {
    const view = await openPage(ID.long);
    expect(await view.evaluate(() => document.querySelectorAll(".vindra-editor > .vd-stand-in").length)).toBeGreaterThan(100);
    await clickEndOf(view, "linha 3");
    await view.press("Enter");
    await view.type("linha nova");
    await view.press("Enter");
    await view.type("outra");
    await view.waitFor("the typed lines", () => {
      const texts = [...document.querySelectorAll(".vindra-editor p")].map((p) => p.textContent);
      return texts.indexOf("linha nova") === 4 && texts.indexOf("outra") === 5 && texts[6] === "linha 4";
    });
    const shot = await site.shoot(view, "long-typed");
    const scale = await view.evaluate(() => devicePixelRatio);
    const typed = (await blocks(view)).filter((block) => ["linha 3", "linha nova", "outra", "linha 4"].includes(block.text));
    expect(
      typed.filter((block) => inkColumns(shot, block.box, scale) < 20).map((block) => block.text),
      "blocks painted blank",
    ).toEqual([]);
    // From the caret to the page's end, across the window's edge: the copy holds every block, drawn or not.
    await view.press("Control+Shift+End");
    await view.press("Control+c");
    await view.press("Control+End");
    await view.press("Enter");
    await view.press("Control+v");
    await view.waitFor("the far blocks pasted", () => {
      const editor = (
        document.querySelector(".vindra-editor") as unknown as { editor: { state: { doc: { childCount: number } } } }
      ).editor;
      return editor.state.doc.childCount > 700 ? true : null;
    });
    const lines = await view.evaluate(() =>
      (document.querySelector(".vindra-editor") as unknown as { editor: { getText(o: object): string } }).editor
        .getText({ blockSeparator: "\n" })
        .split("\n"),
    );
    expect(lines.filter((line) => line === "linha 399")).toHaveLength(2);
    expect(lines.filter((line) => line === "linha 200")).toHaveLength(2);
    expect(lines.filter((line) => line === "linha 2")).toHaveLength(1);
  });

  it("copies a line and pastes it as a new paragraph, keeping its bold", async () => {
    const view = await openPage(ID.blank);
    const [first] = await blocks(view);
    await view.click({ x: first!.box.x + 20, y: first!.box.y + first!.box.height / 2 });
    await view.type("uma ");
    await view.press("Control+b");
    await view.type("frase");
    await view.press("Control+b");
    await view.press("Shift+Home");
    await view.press("Control+c");
    await view.press("End");
    await view.press("Enter");
    await view.press("Control+v");
    await view.waitFor(
      "the pasted line",
      () => [...document.querySelectorAll(".vindra-editor p")].filter((p) => p.textContent === "uma frase").length === 2,
    );
    expect(
      await view.evaluate(() => [...document.querySelectorAll(".vindra-editor p strong")].map((strong) => strong.textContent)),
    ).toEqual(["frase", "frase"]);
    await site.shoot(view, "pasted");
  });

  it("renames and removes a clicked mind-map node with its keys (F2, Ctrl+A, Enter, Delete), leaving the page alone", async () => {
    const view = await openPage(ID.mindMap);
    const branch = "[data-type=mindMap] [role=treeitem][aria-level='2']";
    await view.waitFor("the mind map drawn", (css) => document.querySelector(css)?.textContent === "Ideia 1" || null, branch);
    // A person writing above the map, then reaching for one of its nodes.
    await clickEndOf(view, "Antes do mapa");
    await view.click(await centerOf(view, branch));
    await view.press("F2");
    await view.press("Control+a");
    await view.type("Nova ideia");
    // Wherever the keys went: the node's edit field, or the page (the whole page replaced by them).
    const landed = await view.waitFor("the typed words", () => {
      const field = document.querySelector<HTMLInputElement>("[data-type=mindMap] input");
      if (field?.value === "Nova ideia") return "the node";
      return document.querySelector(".vindra-editor")?.textContent?.includes("Nova ideia") ? "the page" : null;
    });
    await site.shoot(view, "mind-map-renaming");
    expect(landed).toBe("the node");
    await view.press("Enter");
    await view.waitFor("the node renamed", (css) => document.querySelector(css)?.textContent === "Nova ideia" || null, branch);
    // Back on the node: select-all and a key there leave the page as it was.
    await view.waitFor("the node focused again", () => document.activeElement?.getAttribute("role") === "treeitem" || null);
    await view.press("Control+a");
    await view.type("z");
    await view.press("Delete");
    await view.waitFor("the node removed", (css) => document.querySelector(css)?.textContent !== "Nova ideia" || null, branch);
    expect(await view.evaluate(() => [...document.querySelectorAll(".vindra-editor p")].map((p) => p.textContent))).toEqual([
      "Antes do mapa",
      "Depois do mapa",
    ]);
  });

  it("finds “a” three times in banana and replaces every “an” in one step that one undo takes back", async () => {
    const view = await openPage(ID.fruit);
    await clickEndOf(view, "banana");
    await view.press("Control+f");
    await view.waitFor("the find field focused", () => document.activeElement?.getAttribute("aria-label") === "Buscar");
    await view.type("a");
    await view.waitFor("three matches", () => document.querySelector("[data-find-count]")?.textContent === "1 de 3");
    expect(await view.evaluate(() => document.querySelectorAll(".vd-find-match").length)).toBe(3);
    await view.press("Backspace");
    await view.type("an");
    await view.click(await centerOf(view, "input[aria-label='Substituir por']"));
    await view.type("AN");
    await view.click(await centerOf(view, "[data-find-panel] > div:last-child > button:last-child"));
    await view.waitFor("every “an” replaced", () => document.querySelector(".vindra-editor")?.textContent === "bANANa");
    await site.shoot(view, "replaced");
    await clickEndOf(view, "bANANa");
    await view.press("Control+z");
    await view.waitFor("the replacement undone", () => document.querySelector(".vindra-editor")?.textContent === "banana");
    expect(await editorText(view)).toBe("banana");
  });
});
