import type { LucideIcon } from "lucide-react";
import { pickOption, Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "../outside";

export interface ChoiceOption<Value extends string> {
  value: Value;
  label: string;
  disabled?: boolean;
  /** Drawn before the label, in the list and in the trigger: a field's kind. */
  icon?: LucideIcon;
}

/** A select of the collection tools: a placeholder while nothing is chosen, and entries that may be shown disabled. */
export function ChoiceSelect<Value extends string>(props: {
  value: Value | undefined;
  options: readonly ChoiceOption<Value>[];
  onValueChange: (value: Value) => void;
  placeholder?: string;
  disabled?: boolean;
  className?: string;
  "aria-label": string;
}) {
  return (
    <Select
      value={props.value ?? ""}
      disabled={props.disabled}
      onValueChange={(next) => pickOption(props.options, next, props.onValueChange)}
    >
      <SelectTrigger size="sm" aria-label={props["aria-label"]} className={props.className ?? "min-w-36"}>
        <SelectValue placeholder={props.placeholder} />
      </SelectTrigger>
      <SelectContent>
        {props.options.map((option) => (
          <SelectItem key={option.value} value={option.value} disabled={option.disabled}>
            {option.icon && <option.icon className="size-4 text-muted-foreground" aria-hidden />}
            {option.label}
          </SelectItem>
        ))}
      </SelectContent>
    </Select>
  );
}
