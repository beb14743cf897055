import { NodeViewWrapper, ReactNodeViewRenderer, type ReactNodeViewProps } from "@tiptap/react";
import { CalendarClockIcon, PencilIcon, PlusIcon, Trash2Icon } from "lucide-react";
import { useEffect, useMemo, useRef, useState, type KeyboardEvent } from "react";
import {
  addEvent,
  deleteEvent,
  formatEventDate,
  localDate,
  normaliseTimeline,
  Timeline,
  TIMELINE_LIMITS,
  updateEvent,
  type TimelineData,
  type TimelineEvent,
  type TimelineResult,
} from "../../model";
import { Button, cn, Input, useTranslate } from "../../outside";
import { blockHeight } from "../block-window";
import { NearView } from "../near-view";
import { keepEditorFocus } from "../node-view";
import { useNodeViewActions } from "../node-view-actions";
import { useEditorEditable } from "../use-editor-editable";
import { EventDateField } from "./event-date-field";

/* The timeline block: dated milestones in order, added and edited in a small form inside the block. */

interface Draft {
  /** The event edited, or none for a new one. */
  id: string | null;
  date: string;
  title: string;
  description: string;
}

function EventForm({ draft, onSave, onCancel }: { draft: Draft; onSave: (draft: Draft) => void; onCancel: () => void }) {
  const tr = useTranslate();
  const [value, setValue] = useState(draft);
  const blank = value.title.trim() === "";
  const save = () => {
    if (!blank) onSave(value);
  };
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === "Escape") {
      event.preventDefault();
      onCancel();
    }
  };
  return (
    <form
      className="grid gap-2 rounded-md border bg-background p-3"
      data-timeline-form=""
      onKeyDown={onKeyDown}
      onSubmit={(event) => {
        event.preventDefault();
        save();
      }}
    >
      <div className="text-sm font-medium">{draft.id === null ? tr("Novo evento") : tr("Editar evento")}</div>
      <EventDateField value={value.date} onChange={(date) => setValue({ ...value, date })} />
      <Input
        autoFocus
        aria-label={tr("Título")}
        maxLength={TIMELINE_LIMITS.title}
        placeholder={tr("O que acontece?")}
        value={value.title}
        onChange={(event) => setValue({ ...value, title: event.target.value })}
      />
      <textarea
        className="rounded-md border bg-transparent px-3 py-2 text-sm"
        aria-label={tr("Descrição")}
        rows={3}
        maxLength={TIMELINE_LIMITS.description}
        placeholder={tr("Detalhes, responsáveis ou resultado esperado.")}
        value={value.description}
        onChange={(event) => setValue({ ...value, description: event.target.value })}
      />
      <div className="flex justify-end gap-2">
        <Button type="button" size="xs" variant="ghost" onClick={onCancel}>
          {tr("Cancelar")}
        </Button>
        <Button type="submit" size="xs" disabled={blank}>
          {tr("Salvar")}
        </Button>
      </div>
    </form>
  );
}

function TimelineBody(props: ReactNodeViewProps) {
  const tr = useTranslate();
  const { update, remove } = useNodeViewActions(props);
  const editable = useEditorEditable(props.editor);
  const raw: unknown = props.node.attrs.data;
  const data = useMemo(() => normaliseTimeline(raw), [raw]);
  const [selected, setSelected] = useState<string | null>(null);
  const [draft, setDraft] = useState<Draft | null>(null);
  const cards = useRef(new Map<string, HTMLElement>());
  const focusAfter = useRef<string | null>(null);
  const full = data.events.length >= TIMELINE_LIMITS.events;

  useEffect(() => {
    const id = focusAfter.current;
    if (id === null) return;
    focusAfter.current = null;
    cards.current.get(id)?.focus();
  });

  const write = (result: TimelineResult) => {
    update({ data: result.data satisfies TimelineData });
    setSelected(result.focus);
    focusAfter.current = result.focus;
  };
  const edit = (event: TimelineEvent) => {
    if (!editable) return;
    setSelected(event.id);
    setDraft({ id: event.id, date: event.date, title: event.title, description: event.description });
  };
  const startNew = () => {
    if (!full) setDraft({ id: null, date: localDate(), title: "", description: "" });
  };
  const save = (value: Draft) => {
    const fields = { date: value.date, title: value.title, description: value.description };
    setDraft(null);
    write(value.id === null ? addEvent(data, fields) : updateEvent(data, value.id, fields));
  };
  const onCardKey = (event: KeyboardEvent, item: TimelineEvent) => {
    if (event.key === "F2" || event.key === "Enter") {
      event.preventDefault();
      edit(item);
    }
  };
  const count = data.events.length;
  const addButton = (
    <Button
      size="xs"
      variant="outline"
      disabled={full}
      title={full ? tr("Limite de {{value1}} eventos atingido", { value1: TIMELINE_LIMITS.events }) : tr("Adicionar evento")}
      aria-label={tr("Adicionar evento")}
      onClick={startNew}
    >
      <PlusIcon />
      {tr("Evento")}
    </Button>
  );

  return (
    <>
      <header className="flex items-center gap-2 border-b px-3 py-2">
        <CalendarClockIcon aria-hidden className="size-4 text-muted-foreground" />
        <div className="min-w-0 flex-1">
          <div className="text-sm font-medium">{tr("Linha do tempo")}</div>
          <div className="text-xs text-muted-foreground" data-timeline-count="">
            {count} {tr(count === 1 ? "evento" : "eventos")}
          </div>
        </div>
        {editable && addButton}
        {editable && (
          <Button
            size="icon-xs"
            variant="ghost"
            aria-label={tr("Excluir linha do tempo")}
            title={tr("Excluir linha do tempo")}
            onClick={remove}
          >
            <Trash2Icon />
          </Button>
        )}
      </header>
      {count === 0 && draft === null ? (
        <div className="flex flex-col items-center gap-2 px-3 py-6 text-center text-sm text-muted-foreground">
          <p>{tr("Nenhum evento ainda. Adicione marcos para acompanhar a evolução.")}</p>
          {editable && (
            <Button size="xs" variant="outline" onClick={startNew}>
              <PlusIcon />
              {tr("Adicionar evento")}
            </Button>
          )}
        </div>
      ) : (
        <ol className="grid gap-2 px-3 py-3" data-timeline-track="">
          {data.events.map((item) =>
            draft?.id === item.id ? (
              <li key={item.id}>
                <EventForm draft={draft} onSave={save} onCancel={() => setDraft(null)} />
              </li>
            ) : (
              <li key={item.id} className="flex items-start gap-3" data-timeline-event={item.id}>
                <span aria-hidden className="mt-2 size-2.5 shrink-0 rounded-full bg-primary" />
                <span className="w-24 shrink-0 pt-1 text-xs text-muted-foreground">
                  {item.date === "" ? tr("Sem data") : formatEventDate(item.date)}
                </span>
                <div
                  ref={(element) => {
                    if (element === null) cards.current.delete(item.id);
                    else cards.current.set(item.id, element);
                  }}
                  role="button"
                  tabIndex={0}
                  aria-pressed={selected === item.id}
                  className={cn(
                    "min-w-0 flex-1 rounded-md border px-3 py-2 text-left outline-none focus-visible:ring-2",
                    selected === item.id && "border-primary",
                  )}
                  onClick={() => setSelected(item.id)}
                  onDoubleClick={() => edit(item)}
                  onKeyDown={(event) => onCardKey(event, item)}
                >
                  <div className="flex items-start gap-2">
                    <div className="min-w-0 flex-1">
                      <div className="truncate text-sm font-medium">{item.title || tr("Sem título")}</div>
                      {item.description !== "" && (
                        <div className="text-xs whitespace-pre-wrap text-muted-foreground">{item.description}</div>
                      )}
                    </div>
                    {editable && (
                      <>
                        <Button
                          size="icon-xs"
                          variant="ghost"
                          aria-label={tr("Editar evento")}
                          title={tr("Editar evento")}
                          onClick={(event) => (event.stopPropagation(), edit(item))}
                        >
                          <PencilIcon />
                        </Button>
                        <Button
                          size="icon-xs"
                          variant="ghost"
                          aria-label={tr("Remover evento")}
                          title={tr("Remover evento")}
                          onClick={(event) => (event.stopPropagation(), write(deleteEvent(data, item.id)))}
                        >
                          <Trash2Icon />
                        </Button>
                      </>
                    )}
                  </div>
                </div>
              </li>
            ),
          )}
          {draft !== null && draft.id === null && (
            <li className="grid gap-1" data-timeline-new="">
              <span className="text-xs font-medium text-primary">{tr("Novo")}</span>
              <EventForm draft={draft} onSave={save} onCancel={() => setDraft(null)} />
            </li>
          )}
        </ol>
      )}
      <footer className="flex flex-wrap gap-x-3 border-t px-3 py-1.5 text-xs text-muted-foreground">
        <span>{tr("Clique para selecionar")}</span>
        <span>{tr("Duplo clique ou Enter para editar")}</span>
        <span>{tr("A ordem segue a data")}</span>
      </footer>
    </>
  );
}

function TimelineView(props: ReactNodeViewProps) {
  return (
    <NodeViewWrapper
      className={cn("vd-timeline-view rounded-lg border bg-background", props.selected && "is-selected")}
      contentEditable={false}
      onMouseDown={keepEditorFocus}
    >
      <NearView height={blockHeight(props.editor, props.node)}>
        <TimelineBody {...props} />
      </NearView>
    </NodeViewWrapper>
  );
}

/** The timeline with its view; everything inside stays with the block. */
export const TimelineWithView = Timeline.extend({
  addNodeView() {
    return ReactNodeViewRenderer(TimelineView, {
      className: "vd-timeline-block",
      attrs: { "data-type": "timeline" },
      stopEvent: () => true,
    });
  },
});
