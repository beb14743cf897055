import { useQuery, useQueryClient } from "@tanstack/react-query";
import type { Content } from "@tiptap/core";
import { EditorContent, useEditor, useEditorState, type Editor } from "@tiptap/react";
import { Placeholder } from "@tiptap/extensions";
import { BoldIcon, CodeIcon, HeadingIcon, ItalicIcon, ListIcon, ListOrderedIcon, QuoteIcon, UnderlineIcon } from "lucide-react";
import { useEffect, useMemo, useReducer, useRef, useState } from "react";
import {
  apiErrorMessage,
  Button,
  cacheEffects,
  ExternalStore,
  holdUnsavedWork,
  membersQuery,
  MentionPicker,
  PAGE_EDITOR_CLASS,
  pageContentExtensions,
  VindraMention,
  VindraMentionHighlights,
  type MentionPickerState,
  recordBodyQuery,
  saveRecordBody,
  useNotice,
  useTranslate,
  type CollectionRecordBody,
} from "../outside";
import { recordBodyContent, RecordBodySession } from "./body-session";

export interface RecordBodyEditorProps {
  workspaceId: string;
  collectionId: string;
  recordId: string;
  generation: number;
  canEdit: boolean;
  focusOnLoad: boolean;
}

/** The record's rich-text body, in the page editor's content rules, saved 700 ms after the last change. */
export function RecordBodyEditor(props: RecordBodyEditorProps) {
  const tr = useTranslate();
  const body = useQuery(recordBodyQuery(props.workspaceId, props.collectionId, props.recordId));
  // The editor is made with the first answer: later answers replace its content only through "Recarregar".
  const [first, setFirst] = useState<CollectionRecordBody | null>(null);
  useEffect(() => {
    if (body.data !== undefined && first === null) setFirst(body.data);
  }, [body.data, first]);
  if (first !== null) return <LoadedRecordBody {...props} first={first} />;
  if (body.isError) {
    return (
      <p className="text-sm text-destructive">
        {tr("Não foi possível abrir o corpo:")} {apiErrorMessage(body.error, "")}
      </p>
    );
  }
  return <p className="text-sm text-muted-foreground">{tr("Carregando o corpo do registro…")}</p>;
}

function LoadedRecordBody(props: RecordBodyEditorProps & { first: CollectionRecordBody }) {
  const { workspaceId, collectionId, recordId } = props;
  const tr = useTranslate();
  const { notify } = useNotice();
  const client = useQueryClient();
  const [, redraw] = useReducer((count: number) => count + 1, 0);
  const placeholder = tr("Escreva algo… — use @ para mencionar");
  const members = useQuery(membersQuery(workspaceId));
  // The mention suggestion reads the members when "@" is typed, not when the editor was made.
  const latestMembers = useRef(members.data ?? []);
  useEffect(() => {
    latestMembers.current = members.data ?? [];
  }, [members.data]);
  const [mentionStore] = useState(() => new ExternalStore<MentionPickerState | null>(null));

  const editor = useEditor({
    extensions: [
      ...pageContentExtensions(),
      Placeholder.configure({ placeholder }),
      VindraMentionHighlights,
      VindraMention.configure({ members: () => latestMembers.current, store: mentionStore }),
    ],
    editable: props.canEdit,
    content: recordBodyContent(props.first) as Content,
    autofocus: props.focusOnLoad ? "start" : false,
    // The page editor's surface, so the body draws its headings, lists and quotes, and the placeholder while
    // empty, as a page does; shorter than a page's, as a record's body sits under its properties.
    editorProps: {
      attributes: { "aria-label": tr("Corpo do registro"), role: "textbox", class: `${PAGE_EDITOR_CLASS} min-h-32!` },
    },
  });

  const session = useMemo(() => {
    const made = new RecordBodySession(
      {
        read: () => ({ html: editor.getHTML(), json: editor.getJSON() }),
        replace: (content) => editor.commands.setContent(content as Content, { emitUpdate: false }),
        save: async (input) => {
          const saved = await saveRecordBody(workspaceId, collectionId, recordId, { ...input, generation: props.generation });
          await cacheEffects.recordBodySaved(client, workspaceId, collectionId, recordId, saved);
          return saved;
        },
        load: () => client.fetchQuery({ ...recordBodyQuery(workspaceId, collectionId, recordId), staleTime: 0 }),
        failed: (error, conflict) =>
          notify(
            conflict
              ? tr("O corpo foi alterado em outro lugar. Recarregue antes de continuar.")
              : apiErrorMessage(error, tr("Não foi possível salvar o corpo do registro.")),
          ),
        changed: redraw,
      },
      props.canEdit,
    );
    // The editor already holds the first answer's content.
    made.loadedWith(props.first, false);
    return made;
    // One session per editor and record: the generation and texts are read when a save runs.
  }, [editor, workspaceId, collectionId, recordId]);

  useEffect(() => {
    session.setEditable(props.canEdit);
    editor.setEditable(props.canEdit && !session.inConflict);
  }, [session, editor, props.canEdit]);

  useEffect(() => {
    const onUpdate = () => session.edited();
    const onBlur = () => session.blurred();
    editor.on("update", onUpdate);
    editor.on("blur", onBlur);
    const release = holdUnsavedWork(() => session.saveNow());
    return () => {
      release();
      editor.off("update", onUpdate);
      editor.off("blur", onBlur);
      session.dispose();
    };
  }, [editor, session]);

  return (
    <section className="flex flex-col gap-2">
      {props.canEdit && (
        <BodyToolbar
          editor={editor}
          status={session.status}
          onReload={() => void session.reload().catch((error: unknown) => notify(apiErrorMessage(error)))}
        />
      )}
      <EditorContent editor={editor} />
      {props.canEdit && <MentionPicker store={mentionStore} />}
    </section>
  );
}

const TOOLS = [
  { label: "Negrito", icon: BoldIcon, active: "bold", run: (editor: Editor) => editor.chain().focus().toggleBold().run() },
  { label: "Itálico", icon: ItalicIcon, active: "italic", run: (editor: Editor) => editor.chain().focus().toggleItalic().run() },
  {
    label: "Sublinhado",
    icon: UnderlineIcon,
    active: "underline",
    run: (editor: Editor) => editor.chain().focus().toggleUnderline().run(),
  },
  {
    label: "Título",
    icon: HeadingIcon,
    active: "heading",
    run: (editor: Editor) => editor.chain().focus().toggleHeading({ level: 2 }).run(),
  },
  {
    label: "Lista com marcadores",
    icon: ListIcon,
    active: "bulletList",
    run: (editor: Editor) => editor.chain().focus().toggleBulletList().run(),
  },
  {
    label: "Lista numerada",
    icon: ListOrderedIcon,
    active: "orderedList",
    run: (editor: Editor) => editor.chain().focus().toggleOrderedList().run(),
  },
  {
    label: "Citação",
    icon: QuoteIcon,
    active: "blockquote",
    run: (editor: Editor) => editor.chain().focus().toggleBlockquote().run(),
  },
  {
    label: "Código",
    icon: CodeIcon,
    active: "codeBlock",
    run: (editor: Editor) => editor.chain().focus().toggleCodeBlock().run(),
  },
] as const;

function BodyToolbar({
  editor,
  status,
  onReload,
}: {
  editor: Editor;
  status: RecordBodySession["status"];
  onReload: () => void;
}) {
  const tr = useTranslate();
  const active = useEditorState({
    editor,
    selector: ({ editor: current }) =>
      TOOLS.map((tool) =>
        tool.active === "heading" ? current.isActive("heading", { level: 2 }) : current.isActive(tool.active),
      ),
  });
  return (
    <div role="toolbar" className="flex flex-wrap items-center gap-1 border-b pb-1">
      {TOOLS.map((tool, index) => (
        <Button
          key={tool.label}
          type="button"
          size="icon-sm"
          variant={active[index] ? "secondary" : "ghost"}
          aria-label={tr(tool.label)}
          aria-pressed={active[index]}
          onMouseDown={(event) => event.preventDefault()}
          onClick={() => tool.run(editor)}
        >
          <tool.icon className="size-4" />
        </Button>
      ))}
      <span className="ml-auto flex items-center gap-2 text-xs text-muted-foreground" aria-live="polite">
        {status === "saving" && tr("Salvando…")}
        {status === "saved" && tr("Salvo")}
        {status === "conflict" && (
          <>
            <span className="text-destructive">{tr("Conflito de versão")}</span>
            <Button type="button" size="sm" variant="outline" onClick={onReload}>
              {tr("Recarregar")}
            </Button>
          </>
        )}
      </span>
    </div>
  );
}
