import { useQuery, useQueryClient } from "@tanstack/react-query";
import { EditorContent, useEditor, useEditorState, type Editor } from "@tiptap/react";
import { Placeholder } from "@tiptap/extensions";
import { BoldIcon, CodeIcon, HeadingIcon, ItalicIcon, ListIcon, ListOrderedIcon, QuoteIcon, UnderlineIcon } from "lucide-react";
import { useEffect, useMemo, useReducer } from "react";
import {
  apiErrorMessage,
  Button,
  cacheEffects,
  cn,
  pageContentExtensions,
  recordBodyQuery,
  saveRecordBody,
  useNotice,
  useTranslate,
} from "../outside";
import { RecordBodySession } from "./body-session";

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
  const { workspaceId, collectionId, recordId } = props;
  const tr = useTranslate();
  const { notify } = useNotice();
  const client = useQueryClient();
  const body = useQuery(recordBodyQuery(workspaceId, collectionId, recordId));
  const [, redraw] = useReducer((count: number) => count + 1, 0);
  const placeholder = tr("Escreva algo… — use @ para mencionar");

  const editor = useEditor({
    extensions: [...pageContentExtensions(), Placeholder.configure({ placeholder })],
    editable: false,
    content: "<p></p>",
    editorProps: { attributes: { "aria-label": tr("Corpo do registro"), role: "textbox", class: "min-h-32 outline-none" } },
  });

  const session = useMemo(
    () =>
      new RecordBodySession(
        {
          read: () => ({ html: editor.getHTML(), json: editor.getJSON() }),
          replace: (content) =>
            editor.commands.setContent(content as Parameters<Editor["commands"]["setContent"]>[0], { emitUpdate: false }),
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
      ),
    // One session per editor and record: the generation and texts are read when a save runs.
    [editor, workspaceId, collectionId, recordId],
  );

  useEffect(() => {
    session.setEditable(props.canEdit);
    editor.setEditable(props.canEdit && body.data !== undefined && !session.inConflict);
  }, [session, editor, props.canEdit, body.data]);

  useEffect(() => {
    if (body.data === undefined) return;
    if (session.loadedWith(body.data)) {
      editor.setEditable(props.canEdit);
      if (props.focusOnLoad) editor.commands.focus("start");
    }
  }, [session, editor, body.data, props.canEdit, props.focusOnLoad]);

  useEffect(() => {
    const onUpdate = () => session.edited();
    const onBlur = () => session.blurred();
    editor.on("update", onUpdate);
    editor.on("blur", onBlur);
    return () => {
      editor.off("update", onUpdate);
      editor.off("blur", onBlur);
      session.dispose();
    };
  }, [editor, session]);

  if (body.isError && body.data === undefined) {
    return (
      <p className="text-sm text-destructive">
        {tr("Não foi possível abrir o corpo:")} {apiErrorMessage(body.error, "")}
      </p>
    );
  }
  return (
    <section className="flex flex-col gap-2">
      {props.canEdit && (
        <BodyToolbar
          editor={editor}
          status={session.status}
          onReload={() => void session.reload().catch((error: unknown) => notify(apiErrorMessage(error)))}
        />
      )}
      {body.isPending && <p className="text-sm text-muted-foreground">{tr("Carregando o corpo do registro…")}</p>}
      <EditorContent editor={editor} className={cn("prose prose-sm max-w-none dark:prose-invert", body.isPending && "hidden")} />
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
