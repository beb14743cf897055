import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue, useTranslate } from "../../outside";

/** The entry that stands for "no value" inside the list; answered to the caller as an empty text. */
export const BOARD_SELECT_EMPTY = "__board_select_empty__";

export interface BoardSelectOption {
  value: string;
  label: string;
  disabled?: boolean;
}

export interface BoardSelectProps {
  value: string;
  onValueChange: (value: string) => void;
  options: readonly BoardSelectOption[];
  placeholder?: string;
  ariaLabel: string;
  allowEmpty?: boolean;
  emptyLabel?: string;
  invalid?: boolean;
  describedBy?: string;
  disabled?: boolean;
  id?: string;
}

/** The select of the board's editing dialogs. */
export function BoardSelect({
  value,
  onValueChange,
  options,
  placeholder,
  ariaLabel,
  allowEmpty = false,
  emptyLabel,
  invalid = false,
  describedBy,
  disabled,
  id,
}: BoardSelectProps) {
  const tr = useTranslate();
  const shown = value === "" ? (allowEmpty ? BOARD_SELECT_EMPTY : "") : value;
  return (
    <Select value={shown} disabled={disabled} onValueChange={(next) => onValueChange(next === BOARD_SELECT_EMPTY ? "" : next)}>
      <SelectTrigger
        id={id}
        className="w-full"
        aria-label={ariaLabel}
        aria-invalid={invalid || undefined}
        aria-describedby={describedBy}
      >
        <SelectValue placeholder={placeholder ?? tr("Selecione…")} />
      </SelectTrigger>
      <SelectContent>
        {allowEmpty && <SelectItem value={BOARD_SELECT_EMPTY}>{emptyLabel ?? tr("Não definido")}</SelectItem>}
        {options.map((option) => (
          <SelectItem key={option.value} value={option.value} disabled={option.disabled}>
            {option.label}
          </SelectItem>
        ))}
      </SelectContent>
    </Select>
  );
}
