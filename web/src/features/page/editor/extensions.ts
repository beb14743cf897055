import type { AnyExtension, Extensions } from "@tiptap/core";
import { PageStarterKit, pageBlockExtensions } from "../model";
import type { WorkspaceMember } from "../outside";
import { VindraBlockId } from "./block-id";
import { VindraBlockHover } from "./block-hover";
import { PageBoardEmbedWithView } from "./board-embed/view";
import { CollectionViewWithView } from "./collection-view";
import { FlowDiagramWithView } from "./flow-diagram";
import { MindMapWithView } from "./mind-map";
import { DocumentReferenceWithView } from "./reference";
import { TimelineWithView } from "./timeline";
import { VindraBlockRange } from "./block-range";
import { VindraBlockWindow } from "./block-window";
import { VindraBlockTarget } from "./block-target";
import { PageCallout } from "./callout";
import { PageCodeBlockWithHighlight } from "./code-block";
import { VindraCommentHighlights } from "./comment-highlights";
import { PageDetailsWithToggle } from "./details";
import { VindraFindHighlight } from "./find";
import { VindraImageFiles } from "./image-files";
import { VindraPageLimits } from "./limits";
import { PageImageWithAssets } from "./image-view";
import type { PageInsertionFlows } from "./flows";
import { VindraMention, type MentionPickerState } from "./mention";
import { VindraMentionHighlights } from "./mention-highlights";
import { PageIndex } from "./page-index";
import { VindraPageBody } from "./page-body";
import { VindraPlaceholder } from "./placeholder";
import { PlainTyping } from "./plain-typing";
import { VindraSharedRender, VindraSharedSync } from "./shared-sync";
import { VindraSlash, type SlashMenuState } from "./slash";
import type { ExternalStore } from "./store";
import { PageTableOfContents } from "./table-of-contents";

export interface PageExtensionOptions {
  workspaceId: string;
  /** Read whenever an empty block shows it, so a change of language shows at once. */
  placeholder: () => string;
  flows: PageInsertionFlows;
  slashStore: ExternalStore<SlashMenuState | null>;
  mentionStore: ExternalStore<MentionPickerState | null>;
  members: () => readonly WorkspaceMember[];
  /** Told why content was refused or cut at the page's limits: a Portuguese text and its figures. */
  notifyLimits?: (text: string, values: readonly number[]) => void;
  /** Takes pasted and dropped image files; without it the browser's default applies. */
  insertImageFiles?: (files: File[], position: number | null) => void;
  /**
   * The shared document and the carets of the others, while collaborating: given, the library's undo gives
   * way to the shared document's own.
   */
  collaboration?: Extensions;
}

/** Placeholder text by the page's language; Portuguese goes through translation like any other text. */
export function placeholderText(locale: string, translate: (text: string) => string): string {
  if (locale === "en") return "Write something or type / for commands…";
  if (locale === "es") return "Escribe algo o pulsa / para comandos…";
  return translate("Digite / para inserir um bloco ou comece a escrever…");
}

/** The page editor's extensions in their order: the order sets priorities and key handling. */
export function pageEditorExtensions(options: PageExtensionOptions): Extensions {
  const collaborating = options.collaboration !== undefined;
  const list: AnyExtension[] = [
    ...pageBlockExtensions({
      starterKit: PageStarterKit.configure({ undoRedo: !collaborating }),
      image: PageImageWithAssets.configure({ workspaceId: options.workspaceId }),
      codeBlock: PageCodeBlockWithHighlight,
      details: PageDetailsWithToggle,
      callout: PageCallout,
      tableOfContents: PageTableOfContents,
      boardEmbed: PageBoardEmbedWithView,
      collectionView: CollectionViewWithView,
      mindMap: MindMapWithView,
      timeline: TimelineWithView,
      flowDiagram: FlowDiagramWithView,
    }),
    VindraPlaceholder.configure({ placeholder: options.placeholder }),
    ...(options.collaboration === undefined ? [] : [...options.collaboration, VindraSharedSync, VindraSharedRender]),
    DocumentReferenceWithView,
    PlainTyping,
    VindraBlockId,
    VindraBlockRange,
    VindraBlockWindow,
    VindraBlockHover,
    VindraBlockTarget,
    VindraCommentHighlights,
    VindraMentionHighlights,
    VindraFindHighlight,
    VindraImageFiles.configure({ insert: options.insertImageFiles ?? null }),
    VindraPageLimits.configure({ notify: options.notifyLimits ?? null }),
    VindraSlash.configure({ flows: options.flows, store: options.slashStore }),
    VindraMention.configure({ members: options.members, store: options.mentionStore }),
    // Not one of the page's content rules: the counts and headings the page shows about its text, and its
    // serialisation kept ready for saves.
    PageIndex,
    VindraPageBody,
  ];
  return list;
}
