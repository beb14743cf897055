// The board canvas's picture export: bounds and options by operation, the renderer loaded on first use, the file
// downloaded under the board's export name.
import type { BoardExporter, SelectionExportOptions } from "../controller/controller.ts";
import type { BoardTheme } from "../controller/ink.ts";
import type { ElementTypeRegistry } from "../scene/registry.ts";
import { expandToGroups } from "../scene/groups.ts";
import type { BoardScene } from "../scene/types.ts";
import { downloadBlob, exportSlug } from "./file.ts";
import type { ResolvePngImage, PngOptions } from "./png.ts";
import type { ResolveSvgImage, SvgOptions } from "./svg.ts";

export interface PictureExporterOptions {
  theme: () => BoardTheme;
  registry: () => ElementTypeRegistry<unknown>;
  resolveImage?: () => ResolvePngImage | undefined;
  resolveSvgImage?: () => ResolveSvgImage | undefined;
  download?: (blob: Blob, fileName: string) => void;
}

const WHOLE_BOARD_PADDING = 64;
const SELECTION_PADDING = 32;
const SVG_TYPE = "image/svg+xml;charset=utf-8";

/** The selection's background choice: "light" and "dark" force one, anything else keeps the board's. */
function selectionLook(
  choice: SelectionExportOptions["background"],
  theme: BoardTheme,
): Pick<PngOptions, "theme" | "background"> {
  if (choice === "light") return { theme: "light", background: "#fbfaf7" };
  if (choice === "dark") return { theme: "dark", background: "#141019" };
  return { theme };
}

export function createPictureExporter(options: PictureExporterOptions): BoardExporter {
  const download = options.download ?? downloadBlob;

  async function png(scene: BoardScene, fileName: string, extra: PngOptions): Promise<void> {
    const { exportSceneToPng } = await import("./png.ts");
    const blob = await exportSceneToPng(scene, {
      registry: options.registry(),
      resolveImage: options.resolveImage?.(),
      ...extra,
    });
    download(blob, fileName);
  }

  async function svg(scene: BoardScene, fileName: string, extra: SvgOptions): Promise<void> {
    const { exportSceneToSvg } = await import("./svg.ts");
    const text = await exportSceneToSvg(scene, {
      registry: options.registry(),
      resolveImage: options.resolveSvgImage?.(),
      ...extra,
    });
    download(new Blob([text], { type: SVG_TYPE }), fileName);
  }

  return {
    exportPng: (scene, name) => png(scene, `${exportSlug(name)}.png`, { padding: WHOLE_BOARD_PADDING, theme: options.theme() }),
    exportSvg: (scene, name) => svg(scene, `${exportSlug(name)}.svg`, { padding: WHOLE_BOARD_PADDING, theme: options.theme() }),
    exportSelection(scene, ids, format, choice, name) {
      const look = selectionLook(choice.background, options.theme());
      const common = { selectionIds: expandToGroups(scene, ids), padding: SELECTION_PADDING, ...look };
      const base = `${exportSlug(name)}-selection`;
      if (format === "svg") return svg(scene, `${base}.svg`, common);
      return png(scene, `${base}.png`, { ...common, scale: choice.scale === 1 ? 1 : 2 });
    },
  };
}
