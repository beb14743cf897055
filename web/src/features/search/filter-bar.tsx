import type { WorkspaceMember } from "@vindra/contract";
import { useLocale, useTranslate } from "../../i18n/locale-context";
import { Button } from "../../ui/button";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "../../ui/select";
import { activeFilterCount, KIND_CHOICES, PERIOD_CHOICES, type FiltersChange, type SearchFilters } from "./filters";

const ALL_AUTHORS = "all-authors";

interface FilterBarProps {
  filters: SearchFilters;
  members: readonly WorkspaceMember[];
  membersLoading: boolean;
  onChange: (change: FiltersChange) => void;
  onClear: () => void;
}

function FilterSelect(props: {
  label: string;
  accessibleName: string;
  value: string;
  disabled?: boolean;
  choices: readonly { value: string; label: string }[];
  onChange: (value: string) => void;
}) {
  return (
    <label className="flex min-w-0 items-center gap-1.5 text-xs text-muted-foreground">
      <span>{props.label}</span>
      <Select value={props.value} onValueChange={props.onChange} disabled={props.disabled}>
        <SelectTrigger size="sm" aria-label={props.accessibleName} className="max-w-44 min-w-0 text-xs text-foreground">
          <SelectValue />
        </SelectTrigger>
        <SelectContent position="popper" side="top">
          {props.choices.map((choice) => (
            <SelectItem key={choice.value} value={choice.value}>
              {choice.label}
            </SelectItem>
          ))}
        </SelectContent>
      </Select>
    </label>
  );
}

/** Kind, author and period of the search, and a way back to none. */
export function FilterBar({ filters, members, membersLoading, onChange, onClear }: FilterBarProps) {
  const tr = useTranslate();
  const { compareStrings } = useLocale();
  const active = members
    .filter((member) => member.status === "active")
    .sort((a, b) => compareStrings(a.displayName, b.displayName));
  const kindLabel = tr(KIND_CHOICES.find((choice) => choice.value === filters.kind)?.label ?? "Todos");
  const author = active.find((member) => member.userId === filters.authorId);
  const authorLabel = author?.displayName ?? tr("Todos os autores");
  const periodLabel = tr(PERIOD_CHOICES.find((choice) => choice.value === filters.period)?.label ?? "Qualquer período");
  const count = activeFilterCount(filters);

  return (
    <div role="group" aria-label={tr("Filtros da busca")} className="flex flex-wrap items-center gap-x-3 gap-y-2">
      <FilterSelect
        label={tr("Tipo")}
        accessibleName={tr("Tipo: {{value1}}", { value1: kindLabel })}
        value={filters.kind}
        choices={KIND_CHOICES.map((choice) => ({ value: choice.value, label: tr(choice.label) }))}
        onChange={(value) => onChange({ kind: KIND_CHOICES.find((choice) => choice.value === value)?.value ?? "all" })}
      />
      <FilterSelect
        label={tr("Autor")}
        accessibleName={tr("Autor: {{value1}}", { value1: authorLabel })}
        value={author ? author.userId : ALL_AUTHORS}
        disabled={membersLoading || active.length === 0}
        choices={[
          { value: ALL_AUTHORS, label: tr("Todos os autores") },
          ...active.map((member) => ({ value: member.userId, label: member.displayName })),
        ]}
        onChange={(value) => onChange({ authorId: value === ALL_AUTHORS ? null : value })}
      />
      <FilterSelect
        label={tr("Período")}
        accessibleName={tr("Período: {{value1}}", { value1: periodLabel })}
        value={String(filters.period)}
        choices={PERIOD_CHOICES.map((choice) => ({ value: String(choice.value), label: tr(choice.label) }))}
        onChange={(value) =>
          onChange({ period: PERIOD_CHOICES.find((choice) => String(choice.value) === value)?.value ?? "any" })
        }
      />
      {count > 0 && (
        <Button type="button" variant="ghost" size="xs" onClick={onClear}>
          {tr("Limpar filtros")}
          <span className="sr-only"> {tr("({{value1}})", { value1: count })}</span>
        </Button>
      )}
    </div>
  );
}
