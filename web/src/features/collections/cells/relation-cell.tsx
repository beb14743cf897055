import { useInfiniteQuery, useQuery } from "@tanstack/react-query";
import { CheckIcon, LinkIcon } from "lucide-react";
import { useEffect, useState } from "react";
import {
  apiErrorMessage,
  Button,
  cn,
  COLLECTION_LIMITS,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogTitle,
  Input,
  Label,
  recordsListQuery,
  relationTargetsQuery,
  Spinner,
  useLocale,
  useTranslate,
  type CollectionCellValue,
  type CollectionField,
  type CollectionRecord,
} from "../outside";
import { useDebounced } from "../views/use-debounced";

const LINKS_MAX = COLLECTION_LIMITS.relationLinksPerCell;

interface RelationCellProps {
  field: CollectionField;
  record: CollectionRecord;
  workspaceId: string;
  value: CollectionCellValue | null;
  revision: number;
  canEdit: boolean;
  size: "sm" | "md";
  emptyLabel?: string;
  emptyStyle?: "visible" | "hover";
  save: (value: CollectionCellValue | null) => Promise<boolean>;
}

const linkedIds = (value: CollectionCellValue | null): string[] => (Array.isArray(value) ? value : []);

/** The titles of linked records, in one request for all of them. */
function useRelationTitles(workspaceId: string, field: CollectionField, ids: readonly string[]) {
  const answer = useQuery(relationTargetsQuery(workspaceId, field.collectionId, field.id, ids));
  const titles = new Map((answer.data?.targets ?? []).map((target) => [target.id, target.title]));
  return { titles, unavailable: answer.data?.unavailable === true, loading: ids.length > 0 && answer.isPending };
}

/** The links of a relation cell as chips, opening the picker when the cell can be edited. */
export function RelationCell(props: RelationCellProps) {
  const tr = useTranslate();
  const ids = linkedIds(props.value);
  const { titles, unavailable, loading } = useRelationTitles(props.workspaceId, props.field, ids);
  const [picking, setPicking] = useState(false);
  const content = unavailable ? (
    <span className="text-muted-foreground">{tr("Indisponível")}</span>
  ) : ids.length === 0 ? (
    props.canEdit && !props.emptyLabel ? (
      <span className="flex items-center gap-1 text-muted-foreground">
        <LinkIcon className="size-3.5" aria-hidden />
        {tr("Vincular")}
      </span>
    ) : (
      <span
        className={cn("text-muted-foreground", props.emptyStyle === "hover" && "md:opacity-0 md:group-hover/cell:opacity-100")}
      >
        {props.emptyLabel}
      </span>
    )
  ) : loading ? (
    <Spinner className="size-3.5" />
  ) : (
    <span className="flex flex-wrap gap-1">
      {ids.map((id) => (
        <span key={id} className="max-w-40 truncate rounded border bg-muted px-1.5 py-0.5 text-xs" title={titles.get(id) || id}>
          {titles.get(id) ?? "…"}
        </span>
      ))}
    </span>
  );
  const box = cn(
    "group/cell flex w-full items-center gap-1.5 rounded-md px-2 text-left text-sm",
    props.size === "sm" ? "min-h-8" : "min-h-9",
  );
  if (!props.canEdit) return <span className={box}>{content}</span>;
  const count = ids.length === 0 ? "vazio" : tr("{{value1}} vínculo(s)", { value1: ids.length });
  return (
    <>
      <button
        type="button"
        className={cn(box, "hover:bg-muted/60")}
        aria-label={`${props.field.label}: ${count}`}
        onClick={() => setPicking(true)}
      >
        {content}
      </button>
      {picking && (
        <RelationPicker
          workspaceId={props.workspaceId}
          field={props.field}
          selected={ids}
          onOpenChange={setPicking}
          onSave={(picked) => props.save(picked.length === 0 ? null : picked)}
        />
      )}
    </>
  );
}

export interface RelationPickerProps {
  workspaceId: string;
  field: CollectionField;
  selected: readonly string[];
  onOpenChange: (open: boolean) => void;
  onSave: (ids: string[]) => Promise<boolean>;
}

/** The rule of a pick: one link replaces or clears the one held; many add or remove, up to the cell's limit. */
export function pickRelation(selected: readonly string[], id: string, many: boolean): string[] | "limit" {
  if (!many) return selected.includes(id) ? [] : [id];
  if (selected.includes(id)) return selected.filter((candidate) => candidate !== id);
  if (selected.length >= LINKS_MAX) return "limit";
  return [...selected, id];
}

/** Chooses the records a relation cell links to, among the target collection's active records. */
export function RelationPicker(props: RelationPickerProps) {
  const tr = useTranslate();
  const { t } = useLocale();
  const many = props.field.settings.cardinality !== "one";
  const target = props.field.settings.targetCollectionId ?? "";
  const [selected, setSelected] = useState<string[]>(() => [...props.selected]);
  const [search, setSearch] = useState("");
  const [applied] = useDebounced(search.trim(), 250);
  const [error, setError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const results = useInfiniteQuery({
    ...recordsListQuery(props.workspaceId, target, { pageSize: 20, search: applied, unfiltered: true }),
    enabled: target !== "",
  });
  const chosen = useRelationTitles(props.workspaceId, props.field, selected);
  useEffect(() => setError(null), [selected]);
  const records = results.data?.pages[0]?.records ?? [];
  const choose = (id: string) => {
    const next = pickRelation(selected, id, many);
    if (next === "limit") setError(tr("Limite de {{value1}} vínculos por célula.", { value1: LINKS_MAX }));
    else setSelected(next);
  };
  const save = async () => {
    setSaving(true);
    try {
      if (await props.onSave(selected)) props.onOpenChange(false);
    } catch (failure) {
      setError(apiErrorMessage(failure, tr("Não foi possível salvar os vínculos.")));
    } finally {
      setSaving(false);
    }
  };
  return (
    <Dialog open onOpenChange={props.onOpenChange}>
      <DialogContent aria-label={tr("Vincular {{value1}}", { value1: props.field.label })}>
        <DialogTitle>
          {tr("Vincular")} {props.field.label}
        </DialogTitle>
        <DialogDescription>
          {many
            ? tr("Escolha até {{value1}} registros do destino.", { value1: LINKS_MAX })
            : tr("Escolha um registro do destino.")}{" "}
          {tr("Só registros ativos aparecem aqui.")}
        </DialogDescription>
        <Label htmlFor="relation-search">{tr("Buscar no destino")}</Label>
        <Input
          id="relation-search"
          maxLength={200}
          placeholder={tr("Buscar por título…")}
          value={search}
          onChange={(event) => setSearch(event.target.value)}
        />
        <div
          role="listbox"
          aria-label={tr("Registros do destino")}
          aria-multiselectable={many}
          className="max-h-64 overflow-y-auto rounded-md border"
        >
          {results.isPending ? (
            <p className="p-2 text-sm text-muted-foreground">{tr("Buscando…")}</p>
          ) : results.isError ? (
            <p className="p-2 text-sm text-destructive">
              {apiErrorMessage(results.error, tr("Não foi possível carregar o destino."))}
            </p>
          ) : records.length === 0 ? (
            <p className="p-2 text-sm text-muted-foreground">
              {tr("Nenhum registro ativo")}
              {applied !== "" && ` ${tr("para “{{value1}}”", { value1: applied })}`}.
            </p>
          ) : (
            records.map((record) => {
              const on = selected.includes(record.id);
              return (
                <div
                  key={record.id}
                  role="option"
                  aria-selected={on}
                  tabIndex={0}
                  className="flex cursor-pointer items-center gap-2 px-2 py-1.5 text-sm hover:bg-muted"
                  onClick={() => choose(record.id)}
                  onKeyDown={(event) => (event.key === "Enter" || event.key === " ") && choose(record.id)}
                >
                  <span className="flex size-4 items-center justify-center rounded border">
                    {on && <CheckIcon className="size-3" />}
                  </span>
                  {record.title || t("common.untitled")}
                </div>
              );
            })
          )}
        </div>
        {selected.length > 0 && (
          <div>
            <p className="text-sm font-medium">{tr("Selecionados")}</p>
            <div className="flex flex-wrap gap-1">
              {selected.map((id) => {
                const title = chosen.titles.get(id) ?? `${id.slice(0, 8)}…`;
                return (
                  <Button
                    key={id}
                    type="button"
                    size="sm"
                    variant="outline"
                    aria-label={tr("Remover {{value1}}", { value1: title })}
                    onClick={() => choose(id)}
                  >
                    {title}
                  </Button>
                );
              })}
            </div>
          </div>
        )}
        {error && (
          <p role="alert" className="text-sm text-destructive">
            {error}
          </p>
        )}
        <DialogFooter>
          <Button type="button" variant="outline" onClick={() => props.onOpenChange(false)}>
            {t("common.cancel")}
          </Button>
          <Button type="button" disabled={saving} onClick={() => void save()}>
            {saving ? t("common.saving") : tr("Salvar vínculos")}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
