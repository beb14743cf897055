import { Extension, getSchema, type AnyExtension, type Extensions } from "@tiptap/core";
import { Underline } from "@tiptap/extension-underline";
import { Subscript } from "@tiptap/extension-subscript";
import { Superscript } from "@tiptap/extension-superscript";
import { TaskItem, TaskList } from "@tiptap/extension-list";
import { TextStyle } from "@tiptap/extension-text-style";
import { StarterKit } from "@tiptap/starter-kit";
import type { Schema } from "@tiptap/pm/model";
import { BoardEmbed, CollectionView, DocumentReference, FlowDiagram, MindMap, Timeline } from "./atoms";
import { BlockIdAttribute } from "./block-id";
import {
  Callout,
  Column,
  ColumnList,
  PageCodeBlock,
  PageDetails,
  PageDetailsContent,
  PageDetailsSummary,
  TableOfContents,
} from "./blocks";
import { PageImage } from "./image";
import { SafeColor, SafeFontFamily, SafeFontSize, SafeHighlight, SafeLink, SafeTextAlign } from "./marks";
import { PageTable, PageTableCell, PageTableHeader, PageTableRow } from "./table";

export * from "./atoms";
export * from "./block-id";
export * from "./blocks";
export * from "./image";
export * from "./marks";
export * from "./table";

export interface StarterOptions {
  /** Off while collaborating: the shared document keeps its own undo. */
  undoRedo: boolean;
}

/** The library's starter kit as pages use it, with the checked link in place of the library's own. */
export const PageStarterKit = Extension.create<StarterOptions>({
  name: "pageStarterKit",

  addOptions() {
    return { undoRedo: true };
  },

  addExtensions() {
    return [
      StarterKit.configure({
        underline: false,
        codeBlock: false,
        link: false,
        heading: { levels: [1, 2, 3] },
        undoRedo: this.options.undoRedo ? {} : false,
      }),
      SafeLink,
    ];
  },
});

export const PageTaskItem = TaskItem.configure({ nested: true });

/** The blocks an editor may replace with versions of its own (node views, highlighting, options). */
export interface BlockReplacements {
  starterKit?: AnyExtension;
  image?: AnyExtension;
  codeBlock?: AnyExtension;
  details?: AnyExtension;
  callout?: AnyExtension;
  tableOfContents?: AnyExtension;
  boardEmbed?: AnyExtension;
  collectionView?: AnyExtension;
  mindMap?: AnyExtension;
  timeline?: AnyExtension;
  flowDiagram?: AnyExtension;
}

/** The marks and blocks up to the flow diagram, in the editor's order. */
export function pageBlockExtensions(replace: BlockReplacements = {}): AnyExtension[] {
  return [
    replace.starterKit ?? PageStarterKit,
    Underline,
    SafeHighlight,
    TextStyle,
    SafeColor,
    SafeFontFamily,
    SafeFontSize,
    SafeTextAlign,
    Subscript,
    Superscript,
    replace.image ?? PageImage,
    TaskList,
    PageTaskItem,
    PageTable,
    PageTableRow,
    PageTableHeader,
    PageTableCell,
    replace.codeBlock ?? PageCodeBlock,
    replace.details ?? PageDetails,
    PageDetailsSummary,
    PageDetailsContent,
    replace.callout ?? Callout,
    ColumnList,
    Column,
    replace.tableOfContents ?? TableOfContents,
    replace.mindMap ?? MindMap,
    replace.boardEmbed ?? BoardEmbed,
    replace.collectionView ?? CollectionView,
    replace.timeline ?? Timeline,
    replace.flowDiagram ?? FlowDiagram,
  ];
}

/**
 * Everything that shapes a page's tree: what readers, importers and tests need to parse and write pages
 * without an editor.
 */
export function pageContentExtensions(): Extensions {
  return [...pageBlockExtensions(), DocumentReference, BlockIdAttribute];
}

let schema: Schema | null = null;

/** The page schema: thirty node types and `collectionView`, ten marks. */
export function pageSchema(): Schema {
  schema ??= getSchema(pageContentExtensions());
  return schema;
}
