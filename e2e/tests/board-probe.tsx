// Bundled into a test's temporary folder (never into the shipped client): one board filling the page, its
// handle on the window, for the browser tests and the benchmark of the canvas.
import { useEffect, useRef, useState } from "react";
import { createRoot } from "react-dom/client";
// The scrollbars every page of the program draws; the engine's own animate, and their repaints would be measured.
import "../../web/src/styles/scrollbars.css";
import { Board, type BoardTemplate, type GetContextMenuActions } from "../../packages/board/src/canvas/index";
import {
  boardMessages,
  createNoteElement,
  type BoardHandle,
  type BoardScene,
  type PrepareImage,
} from "../../packages/board/src/index";
import { sceneOf } from "../../packages/board/src/templates/builders";
import {
  boardBenchScene,
  boardDeckScene,
  boardPairScene,
  boardRectangleScene,
  boardSectionScene,
  boardSlidesScene,
} from "./board-scenes";

const params = new URLSearchParams(location.search);
const count = Number(params.get("count") ?? 0);
const scenes: Record<string, () => BoardScene> = {
  pair: boardPairScene,
  sections: boardSectionScene,
  rectangle: boardRectangleScene,
  slides: boardSlidesScene,
  deck: boardDeckScene,
};
const scene: BoardScene | undefined = count > 0 ? boardBenchScene(count) : scenes[params.get("scene") ?? ""]?.();

interface ProbeState {
  reasons: string[];
  presenting: boolean[];
  mountedAt: number;
  chosen: string[];
  setLocale: (locale: string) => void;
}
const probe: ProbeState = { reasons: [], presenting: [], mountedAt: 0, chosen: [], setLocale: () => undefined };
Object.defineProperty(window, "__boardProbe", { value: probe });

/** Decodes the image to learn its size and keeps it as a data URL, as the media preparation would. */
const prepareImage: PrepareImage = async (file) => {
  const bitmap = await createImageBitmap(file);
  const dataUrl = await new Promise<string>((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result));
    reader.onerror = () => reject(reader.error ?? new Error("read"));
    reader.readAsDataURL(file);
  });
  return { dataUrl, width: bitmap.width, height: bitmap.height, type: file.type };
};

/** With `hostMenu`, one host entry in each section of the context menu. */
const hostMenu: GetContextMenuActions | undefined = params.has("hostMenu")
  ? ({ kind }) =>
      (["primary", "create", "footer"] as const).map((section) => ({
        id: `host-${section}`,
        label: `Host ${section} ${kind}`,
        section,
        onSelect: () => probe.chosen.push(`${section}:${kind}`),
      }))
  : undefined;

/** With `templates`, one template with a note and one without content. */
const templates: BoardTemplate[] | undefined = params.has("templates")
  ? [
      {
        id: "ideas",
        name: "Ideias",
        description: "Uma nota para começar.",
        category: "Ideação",
        icon: "sparkles",
        accent: "#6f5bd0",
        accentDark: "#a596f5",
        createContent: (theme) => ({ elements: [createNoteElement({ text: `nota ${theme}` })] }),
        createScene: (theme) => sceneOf({ elements: [createNoteElement({ text: `nota ${theme}` })] }),
      },
      {
        id: "empty",
        name: "Vazio",
        description: "Nada.",
        category: "Teste",
        icon: "unknown",
        accent: "#2563eb",
        accentDark: "#7ba7ee",
        createContent: () => ({ elements: [] }),
        createScene: () => sceneOf({ elements: [] }),
      },
    ]
  : undefined;

function Page() {
  const board = useRef<BoardHandle>(null);
  const [locale, setLocale] = useState(params.get("locale") ?? "pt-BR");
  probe.setLocale = setLocale;
  useEffect(() => {
    Object.defineProperty(window, "__board", { value: board.current, configurable: true });
    probe.mountedAt = performance.now();
    document.body.dataset.probe = "ready";
  }, []);
  return (
    <div style={{ position: "fixed", inset: 0 }}>
      <Board
        ref={board}
        initialScene={scene}
        initialViewport={params.has("fit") ? undefined : { x: 0, y: 0, zoom: 1 }}
        prepareImage={prepareImage}
        onChange={(_scene, reason) => probe.reasons.push(reason)}
        locale={locale}
        messages={boardMessages(locale)}
        getContextMenuActions={hostMenu}
        templates={templates}
        exportName={params.get("name") ?? undefined}
        onPresentationChange={(presenting) => probe.presenting.push(presenting)}
      />
    </div>
  );
}

createRoot(document.getElementById("root") as HTMLElement).render(<Page />);
