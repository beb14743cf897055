import { NodeViewWrapper, ReactNodeViewRenderer, type ReactNodeViewProps } from "@tiptap/react";
import { CableIcon, ListIcon, PencilIcon, PlusIcon, Trash2Icon, WorkflowIcon, XIcon } from "lucide-react";
import { useEffect, useId, useMemo, useRef, useState, type KeyboardEvent } from "react";
import {
  addNode,
  connect,
  defaultText,
  deleteNode,
  FLOW_GEOMETRY,
  FLOW_KINDS,
  FLOW_LIMITS,
  FlowDiagram,
  kindLabel,
  layoutFlow,
  normaliseFlow,
  removeEdge,
  updateNode,
  type FlowDiagramData,
  type FlowKind,
  type FlowResult,
} from "../../model";
import { Button, cn, Input, useTranslate } from "../../outside";
import { blockHeight } from "../block-window";
import { NearView } from "../near-view";
import { keepEditorFocus } from "../node-view";
import { useNodeViewActions } from "../node-view-actions";
import { useEditorEditable } from "../use-editor-editable";
import { canAddNode, canConnect, edgePath, FLOW_STATUS_MS, refusalText, selectedNodeId } from "./rules";

/* The flow diagram block: steps laid out by their order, connected without cycles, edited inside the block. */

type Translate = ReturnType<typeof useTranslate>;

interface NodeDraft {
  /** The node edited, or none for a new one. */
  id: string | null;
  kind: FlowKind;
  text: string;
}

/** A status line that replaces its message and clears it after a while. */
function useStatus(): [string | null, (message: string) => void] {
  const [status, setStatus] = useState<{ message: string; serial: number } | null>(null);
  useEffect(() => {
    if (status === null) return;
    const timer = window.setTimeout(() => setStatus(null), FLOW_STATUS_MS);
    return () => window.clearTimeout(timer);
  }, [status]);
  const show = (message: string) => setStatus((previous) => ({ message, serial: (previous?.serial ?? 0) + 1 }));
  return [status?.message ?? null, show];
}

function NodeForm({
  draft,
  parent,
  onSave,
  onCancel,
}: {
  draft: NodeDraft;
  parent: string | null;
  onSave: (draft: NodeDraft) => void;
  onCancel: () => void;
}) {
  const tr = useTranslate();
  const [value, setValue] = useState(draft);
  const subtitle =
    draft.id !== null
      ? tr("Ajuste o tipo e o texto do nó.")
      : parent === null
        ? tr("Sem conexão de origem")
        : tr("Filho de “{{value1}}”", { value1: parent });
  return (
    <form
      className="grid gap-2 border-b bg-muted/30 px-3 py-3"
      data-flow-form=""
      onKeyDown={(event) => {
        if (event.key === "Escape") {
          event.preventDefault();
          onCancel();
        }
      }}
      onSubmit={(event) => {
        event.preventDefault();
        onSave(value);
      }}
    >
      <div>
        <div className="text-sm font-medium">{draft.id === null ? tr("Novo nó") : tr("Editar nó")}</div>
        <div className="text-xs text-muted-foreground">{subtitle}</div>
      </div>
      <label className="grid gap-1 text-xs">
        {tr("Tipo")}
        <select
          className="h-8 rounded-md border bg-background px-2 text-sm"
          value={value.kind}
          onChange={(event) => setValue({ ...value, kind: event.target.value as FlowKind })}
        >
          {FLOW_KINDS.map((kind) => (
            <option key={kind} value={kind}>
              {tr(kindLabel(kind))}
            </option>
          ))}
        </select>
      </label>
      <label className="grid gap-1 text-xs">
        {tr("Texto")}
        <Input
          autoFocus
          maxLength={FLOW_LIMITS.text}
          placeholder={tr("Descreva esta etapa")}
          value={value.text}
          onChange={(event) => setValue({ ...value, text: event.target.value })}
        />
      </label>
      <div className="flex justify-end gap-2">
        <Button type="button" size="xs" variant="ghost" onClick={onCancel}>
          {tr("Cancelar")}
        </Button>
        <Button type="submit" size="xs">
          {tr("Salvar")}
        </Button>
      </div>
    </form>
  );
}

const nodeName = (data: FlowDiagramData, id: string, tr: Translate): string => {
  const node = data.nodes.find((candidate) => candidate.id === id);
  return node === undefined ? tr("Nó removido") : node.text || tr("Sem título");
};

function FlowDiagramBody(props: ReactNodeViewProps) {
  const tr = useTranslate();
  const { update, remove } = useNodeViewActions(props);
  const editable = useEditorEditable(props.editor);
  const raw: unknown = props.node.attrs.data;
  const data = useMemo(() => normaliseFlow(raw), [raw]);
  const layout = useMemo(() => layoutFlow(data), [data]);
  const markerId = `vd-flow-arrow-${useId().replace(/:/g, "")}`;
  const [clicked, setClicked] = useState<string | null>(null);
  const [connecting, setConnecting] = useState(false);
  const [source, setSource] = useState<string | null>(null);
  const [draft, setDraft] = useState<NodeDraft | null>(null);
  const [showEdges, setShowEdges] = useState(false);
  const [status, say] = useStatus();
  const nodeButtons = useRef(new Map<string, HTMLElement>());
  const selected = selectedNodeId(data, clicked);

  /** Writes an operation's data, or says why it was refused; answers whether it was applied. */
  const apply = (result: FlowResult, message: string): boolean => {
    if (result.error !== undefined) {
      say(tr(refusalText(result.error)));
      return false;
    }
    update({ data: result.data });
    if (result.focus !== null) setClicked(result.focus);
    say(message);
    return true;
  };

  const startNew = () => {
    if (canAddNode(data)) setDraft({ id: null, kind: "process", text: "" });
  };
  const startEdit = (id: string | null) => {
    const node = data.nodes.find((candidate) => candidate.id === id);
    if (editable && node !== undefined) setDraft({ id: node.id, kind: node.kind, text: node.text });
  };
  const save = (value: NodeDraft) => {
    setDraft(null);
    const text = value.text.trim() === "" ? defaultText(value.kind) : value.text;
    if (value.id !== null) {
      apply(updateNode(data, value.id, { kind: value.kind, text }), tr("Nó atualizado."));
      return;
    }
    if (selected === null) {
      apply(addNode(data, { kind: value.kind, text }), tr("Nó adicionado sem conexão de origem."));
      return;
    }
    apply(
      addNode(data, { parentId: selected, kind: value.kind, text }),
      tr("Nó adicionado e conectado a “{{value1}}”.", { value1: nodeName(data, selected, tr) }),
    );
  };
  const removeNode = (id: string | null, message: string) => {
    if (id === null) return;
    if (apply(deleteNode(data, id), message)) setDraft(null);
  };

  const toggleConnect = () => {
    if (connecting) {
      setConnecting(false);
      setSource(null);
      say(tr("Modo de conexão encerrado."));
      return;
    }
    setConnecting(true);
    if (selected !== null) {
      setSource(selected);
      say(tr("Origem selecionada. Clique no nó de destino."));
    } else {
      setSource(null);
      say(tr("Clique no nó de origem e depois no destino."));
    }
  };

  const clickNode = (id: string) => {
    setClicked(id);
    nodeButtons.current.get(id)?.focus();
    if (!connecting || !editable) return;
    if (source === null) {
      setSource(id);
      say(tr("Origem “{{value1}}” selecionada. Escolha o destino.", { value1: nodeName(data, id, tr) }));
    } else if (source === id) {
      setSource(null);
      say(tr("Mesmo nó selecionado. Escolha outra origem."));
    } else if (apply(connect(data, source, id), tr("Conexão criada."))) {
      setConnecting(false);
      setSource(null);
    }
  };

  const onNodeKey = (event: KeyboardEvent, id: string) => {
    if (!editable) return;
    if (event.key === "F2" || event.key === "Enter") {
      event.preventDefault();
      setClicked(id);
      startEdit(id);
    } else if (event.key === "Delete" || event.key === "Backspace") {
      event.preventDefault();
      removeNode(id, tr("Nó removido."));
    }
  };

  const nodeCountText = `${data.nodes.length} ${tr(data.nodes.length === 1 ? "nó" : "nós")}`;
  const edgeCountText = `${data.edges.length} ${tr(data.edges.length === 1 ? "conexão" : "conexões")}`;
  const hint = connecting
    ? tr("Selecione a origem e o destino. Escolha o mesmo nó para cancelar a origem.")
    : tr("Clique para selecionar · duplo clique ou F2 edita · Del remove · use Conectar para ligar nós.");
  const { nodeWidth, nodeHeight } = FLOW_GEOMETRY;
  const full = !canAddNode(data);

  return (
    <>
      <header className="flex flex-wrap items-center gap-2 border-b px-3 py-2">
        <WorkflowIcon aria-hidden className="size-4 text-muted-foreground" />
        <div className="min-w-0 flex-1">
          <div className="text-sm font-medium">{tr("Diagrama de fluxo")}</div>
          <div className="text-xs text-muted-foreground" data-flow-count="">
            {nodeCountText} · {edgeCountText}
          </div>
        </div>
        {editable && (
          <div className="flex flex-wrap items-center gap-1">
            <Button
              size="xs"
              variant="outline"
              disabled={full}
              aria-label={tr("Adicionar nó")}
              title={full ? tr("Limite de {{value1}} nós atingido", { value1: FLOW_LIMITS.nodes }) : tr("Adicionar nó")}
              onClick={startNew}
            >
              <PlusIcon />
              {tr("Nó")}
            </Button>
            <Button
              size="xs"
              variant={connecting ? "default" : "outline"}
              aria-pressed={connecting}
              disabled={!connecting && !canConnect(data)}
              aria-label={tr("Conectar dois nós")}
              title={tr("Conectar dois nós")}
              onClick={toggleConnect}
            >
              <CableIcon />
              {tr("Conectar")}
            </Button>
            <Button
              size="icon-xs"
              variant="ghost"
              disabled={selected === null}
              aria-label={tr("Editar nó selecionado (F2)")}
              title={tr("Editar nó selecionado (F2)")}
              onClick={() => startEdit(selected)}
            >
              <PencilIcon />
            </Button>
            <Button
              size="icon-xs"
              variant="ghost"
              disabled={selected === null}
              aria-label={tr("Remover nó selecionado (Del)")}
              title={tr("Remover nó selecionado (Del)")}
              onClick={() => removeNode(selected, tr("Nó removido. As conexões possíveis foram preservadas."))}
            >
              <XIcon />
            </Button>
            <Button
              size="xs"
              variant={showEdges ? "secondary" : "ghost"}
              aria-pressed={showEdges}
              aria-label={tr("Mostrar conexões")}
              title={tr("Mostrar conexões")}
              onClick={() => setShowEdges(!showEdges)}
            >
              <ListIcon />
              {data.edges.length}
            </Button>
            <Button
              size="icon-xs"
              variant="ghost"
              aria-label={tr("Excluir diagrama")}
              title={tr("Excluir diagrama")}
              onClick={remove}
            >
              <Trash2Icon />
            </Button>
          </div>
        )}
      </header>
      {draft !== null && (
        <NodeForm
          key={draft.id ?? "new"}
          draft={draft}
          parent={draft.id === null && selected !== null ? nodeName(data, selected, tr) : null}
          onSave={save}
          onCancel={() => setDraft(null)}
        />
      )}
      {data.nodes.length === 0 ? (
        <div className="flex flex-col items-center gap-2 px-3 py-6 text-center text-sm text-muted-foreground">
          <p>{tr("Nenhum nó ainda. Comece pelo início e conecte as próximas etapas.")}</p>
          {editable && (
            <Button size="xs" variant="outline" onClick={startNew}>
              <PlusIcon />
              {tr("Adicionar nó")}
            </Button>
          )}
        </div>
      ) : (
        <div className="overflow-auto" data-flow-canvas="">
          <div className="relative" style={{ width: layout.width, height: layout.height }}>
            <svg aria-hidden className="pointer-events-none absolute inset-0" width={layout.width} height={layout.height}>
              <defs>
                <marker id={markerId} viewBox="0 0 10 10" refX="9" refY="5" markerWidth="8" markerHeight="8" orient="auto">
                  <path d="M 0 0 L 10 5 L 0 10 z" fill="currentColor" />
                </marker>
              </defs>
              {data.edges.map((edge) => {
                const from = layout.positions.get(edge.from);
                const to = layout.positions.get(edge.to);
                if (from === undefined || to === undefined) return null;
                return (
                  <path
                    key={edge.id}
                    d={edgePath(from, to)}
                    fill="none"
                    stroke="currentColor"
                    strokeWidth={1.5}
                    className="text-muted-foreground"
                    markerEnd={`url(#${markerId})`}
                    data-flow-edge={edge.id}
                  />
                );
              })}
            </svg>
            {data.nodes.map((node) => {
              const at = layout.positions.get(node.id)!;
              return (
                <button
                  key={node.id}
                  ref={(element) => {
                    if (element === null) nodeButtons.current.delete(node.id);
                    else nodeButtons.current.set(node.id, element);
                  }}
                  type="button"
                  data-flow-node={node.id}
                  data-kind={node.kind}
                  aria-pressed={selected === node.id}
                  className={cn(
                    "absolute flex flex-col items-start justify-center gap-1 rounded-md border bg-card px-3 text-left outline-none focus-visible:ring-2",
                    selected === node.id && "border-primary ring-1 ring-primary",
                    source === node.id && "is-source border-dashed border-amber-500",
                  )}
                  style={{ left: at.x, top: at.y, width: nodeWidth, height: nodeHeight }}
                  onClick={() => clickNode(node.id)}
                  onDoubleClick={() => startEdit(node.id)}
                  onKeyDown={(event) => onNodeKey(event, node.id)}
                >
                  <span className="text-[11px] font-medium text-muted-foreground uppercase">{tr(kindLabel(node.kind))}</span>
                  <span className="line-clamp-2 text-sm">{node.text || tr("Sem título")}</span>
                </button>
              );
            })}
          </div>
        </div>
      )}
      {showEdges && (
        <section className="border-t px-3 py-2" aria-label={tr("Conexões")}>
          <div className="mb-1 text-xs font-medium">{tr("Conexões")}</div>
          {data.edges.length === 0 ? (
            <p className="text-xs text-muted-foreground">{tr("Nenhuma conexão. Use “Conectar” para ligar dois nós.")}</p>
          ) : (
            <ul className="grid gap-1">
              {data.edges.map((edge) => (
                <li key={edge.id} className="flex items-center gap-2 text-sm" data-flow-edge-row={edge.id}>
                  <span className="min-w-0 flex-1 truncate">
                    {nodeName(data, edge.from, tr)} → {nodeName(data, edge.to, tr)}
                  </span>
                  {editable && (
                    <Button
                      size="icon-xs"
                      variant="ghost"
                      aria-label={tr("Remover conexão")}
                      title={tr("Remover conexão")}
                      onClick={() => apply(removeEdge(data, edge.id), tr("Conexão removida."))}
                    >
                      <XIcon />
                    </Button>
                  )}
                </li>
              ))}
            </ul>
          )}
        </section>
      )}
      <footer className="border-t px-3 py-1.5 text-xs text-muted-foreground" role="status" data-flow-status="">
        {status ?? hint}
      </footer>
    </>
  );
}

function FlowDiagramView(props: ReactNodeViewProps) {
  return (
    <NodeViewWrapper
      className={cn("vd-flow-view rounded-lg border bg-background", props.selected && "is-selected")}
      contentEditable={false}
      onMouseDown={keepEditorFocus}
    >
      <NearView height={blockHeight(props.editor, props.node)}>
        <FlowDiagramBody {...props} />
      </NearView>
    </NodeViewWrapper>
  );
}

/** The flow diagram with its view; everything inside stays with the block. */
export const FlowDiagramWithView = FlowDiagram.extend({
  addNodeView() {
    return ReactNodeViewRenderer(FlowDiagramView, {
      className: "vd-flow-block",
      attrs: { "data-type": "flowDiagram" },
      stopEvent: () => true,
    });
  },
});
