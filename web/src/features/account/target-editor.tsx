import { useQuery } from "@tanstack/react-query";
import type { WorkspaceSummary } from "@vindra/contract";
import { FileTextIcon, LayoutDashboardIcon } from "lucide-react";
import { useId, useState } from "react";
import { documentsQuery } from "../../api/reads";
import { useTranslate } from "../../i18n/locale-context";
import { Button } from "../../ui/button";
import { Checkbox } from "../../ui/checkbox";
import { Input } from "../../ui/input";
import { Label } from "../../ui/label";
import { DOCUMENT_FILTER_THRESHOLD, type TargetProblem, type TargetSelection } from "./connection-rules";

export function targetProblemText(problem: TargetProblem, tr: (text: string) => string): string | null {
  switch (problem) {
    case "none":
      return tr("Escolha ao menos um espaço para esta conexão.");
    case "no-documents":
      return tr("Selecione ao menos um documento ou libere o espaço inteiro.");
    case "too-many":
      return tr("Libere no máximo 50 alvos por conexão.");
    default:
      return null;
  }
}

function DocumentPicker({
  workspace,
  selection,
  onChange,
}: {
  workspace: WorkspaceSummary;
  selection: TargetSelection;
  onChange: (documentIds: string[]) => void;
}) {
  const tr = useTranslate();
  const documents = useQuery(documentsQuery(workspace.id));
  const [filter, setFilter] = useState("");
  if (documents.isPending) return <p className="text-sm text-muted-foreground">{tr("Carregando documentos…")}</p>;
  if (documents.isError) {
    return (
      <div role="alert" className="flex flex-wrap items-center gap-2 text-sm">
        <span>{tr("Não foi possível carregar os documentos deste espaço.")}</span>
        <Button size="xs" variant="outline" onClick={() => void documents.refetch()}>
          {tr("Tentar novamente")}
        </Button>
      </div>
    );
  }
  const candidates = documents.data.filter((d) => d.deletedAt === null && (d.kind === "page" || d.kind === "board"));
  if (candidates.length === 0)
    return <p className="text-sm text-muted-foreground">{tr("Nenhuma página ou quadro neste espaço.")}</p>;
  const chosen = new Set(selection.documentIds);
  const needle = filter.trim().toLocaleLowerCase("pt-BR");
  const shown = needle === "" ? candidates : candidates.filter((d) => d.title.toLocaleLowerCase("pt-BR").includes(needle));
  const count = candidates.filter((d) => chosen.has(d.id)).length;
  const toggle = (id: string, on: boolean) =>
    onChange(
      on ? [...selection.documentIds.filter((other) => other !== id), id] : selection.documentIds.filter((other) => other !== id),
    );
  return (
    <div className="grid gap-2" data-document-picker={workspace.id}>
      <div className="flex flex-wrap items-center gap-2 text-sm">
        <span className="text-muted-foreground">
          {count === 1
            ? tr("{{selected}} de {{total}} selecionado", { selected: count, total: candidates.length })
            : tr("{{selected}} de {{total}} selecionados", { selected: count, total: candidates.length })}
        </span>
        <Button
          size="xs"
          variant="ghost"
          disabled={count === candidates.length}
          onClick={() => onChange(candidates.map((d) => d.id))}
        >
          {tr("Selecionar todos")}
        </Button>
        <Button size="xs" variant="ghost" disabled={count === 0} onClick={() => onChange([])}>
          {tr("Limpar")}
        </Button>
      </div>
      {candidates.length > DOCUMENT_FILTER_THRESHOLD && (
        <Input
          value={filter}
          onChange={(event) => setFilter(event.target.value)}
          placeholder={tr("Filtrar páginas e quadros…")}
          aria-label={tr("Filtrar páginas e quadros de {{value1}}", { value1: workspace.name })}
        />
      )}
      {shown.length === 0 ? (
        <p className="text-sm text-muted-foreground">{tr("Nenhum documento corresponde ao filtro.")}</p>
      ) : (
        <ul className="grid max-h-64 gap-1 overflow-auto">
          {shown.map((document) => {
            const Icon = document.kind === "board" ? LayoutDashboardIcon : FileTextIcon;
            return (
              <li key={document.id}>
                <label className="flex items-center gap-2 rounded px-1 py-0.5 text-sm hover:bg-muted">
                  <Checkbox checked={chosen.has(document.id)} onCheckedChange={(on) => toggle(document.id, on === true)} />
                  <Icon aria-hidden className="size-4 text-muted-foreground" />
                  <span className="min-w-0 flex-1 truncate">{document.title || tr("Sem título")}</span>
                  <span className="text-xs text-muted-foreground">{document.kind === "board" ? tr("Quadro") : tr("Página")}</span>
                </label>
              </li>
            );
          })}
        </ul>
      )}
      {count === 0 && <p className="text-sm text-muted-foreground">{tr("Nenhum documento marcado neste espaço.")}</p>}
    </div>
  );
}

/** The workspaces and documents a connection may reach, one selection per checked workspace. */
export function TargetEditor({
  workspaces,
  selections,
  onChange,
}: {
  workspaces: readonly WorkspaceSummary[];
  selections: readonly TargetSelection[];
  onChange: (selections: TargetSelection[]) => void;
}) {
  const tr = useTranslate();
  const id = useId();
  const change = (workspaceId: string, next: TargetSelection | null) =>
    onChange(
      next === null
        ? selections.filter((s) => s.workspaceId !== workspaceId)
        : selections.some((s) => s.workspaceId === workspaceId)
          ? selections.map((s) => (s.workspaceId === workspaceId ? next : s))
          : [...selections, next],
    );
  return (
    <fieldset className="grid gap-3" data-target-editor="">
      <legend className="mb-1 text-sm font-medium">{tr("Espaços e documentos permitidos")}</legend>
      {workspaces.length === 0 && <p className="text-sm text-muted-foreground">{tr("Nenhum espaço disponível para liberar.")}</p>}
      {workspaces.map((workspace) => {
        const selection = selections.find((s) => s.workspaceId === workspace.id) ?? null;
        const modeName = `${id}-${workspace.id}`;
        return (
          <div key={workspace.id} className="grid gap-2 rounded-md border p-3">
            <label className="flex items-center gap-2 text-sm font-medium">
              <Checkbox
                checked={selection !== null}
                onCheckedChange={(on) =>
                  change(workspace.id, on === true ? { workspaceId: workspace.id, mode: "workspace", documentIds: [] } : null)
                }
              />
              <span>
                {workspace.name}
                {workspace.access === "guest" && ` ${tr("(convidado)")}`}
              </span>
            </label>
            {selection !== null && (
              <div className="grid gap-2 pl-6">
                <div role="radiogroup" className="flex flex-wrap gap-4 text-sm">
                  {(["workspace", "documents"] as const).map((mode) => (
                    <Label key={mode} className="flex items-center gap-1.5 font-normal">
                      <input
                        type="radio"
                        name={modeName}
                        checked={selection.mode === mode}
                        onChange={() => change(workspace.id, { ...selection, mode, documentIds: [] })}
                      />
                      {mode === "workspace" ? tr("Espaço inteiro") : tr("Somente documentos escolhidos")}
                    </Label>
                  ))}
                </div>
                {selection.mode === "documents" && (
                  <DocumentPicker
                    workspace={workspace}
                    selection={selection}
                    onChange={(documentIds) => change(workspace.id, { ...selection, documentIds })}
                  />
                )}
              </div>
            )}
          </div>
        );
      })}
    </fieldset>
  );
}
