import { CheckIcon, ChevronDownIcon, ChevronUpIcon } from "lucide-react";
import { Select as SelectPrimitive } from "radix-ui";
import { useState, type ComponentProps, type KeyboardEvent, type ReactNode } from "react";
import { cn } from "./cn";
import { usePopupLayer } from "./layers";

export function Select(props: ComponentProps<typeof SelectPrimitive.Root>) {
  return <SelectPrimitive.Root data-slot="select" {...props} />;
}

export function SelectGroup(props: ComponentProps<typeof SelectPrimitive.Group>) {
  return <SelectPrimitive.Group data-slot="select-group" {...props} />;
}

export function SelectValue(props: ComponentProps<typeof SelectPrimitive.Value>) {
  return <SelectPrimitive.Value data-slot="select-value" {...props} />;
}

type TriggerSize = "default" | "sm";

function triggerClass(size: TriggerSize, className: string | undefined): string {
  return cn(
    "flex w-fit items-center justify-between gap-2 rounded-md border border-input bg-transparent px-2.5 text-sm whitespace-nowrap outline-none transition-colors focus-visible:border-ring focus-visible:ring-2 focus-visible:ring-ring/40 disabled:cursor-not-allowed disabled:opacity-50 aria-invalid:border-destructive data-[placeholder]:text-muted-foreground *:data-[slot=select-value]:line-clamp-1 *:data-[slot=select-value]:flex *:data-[slot=select-value]:items-center *:data-[slot=select-value]:gap-2 [&_svg]:pointer-events-none [&_svg]:shrink-0 [&_svg:not([class*='size-'])]:size-4",
    size === "sm" ? "h-7" : "h-8",
    className,
  );
}

export function SelectTrigger({
  className,
  size = "default",
  children,
  ...props
}: ComponentProps<typeof SelectPrimitive.Trigger> & { size?: TriggerSize }) {
  return (
    <SelectPrimitive.Trigger data-slot="select-trigger" data-size={size} className={triggerClass(size, className)} {...props}>
      {children}
      <SelectPrimitive.Icon asChild>
        <ChevronDownIcon className="size-4 opacity-50" />
      </SelectPrimitive.Icon>
    </SelectPrimitive.Trigger>
  );
}

export function SelectContent({
  className,
  children,
  position = "item-aligned",
  align = "center",
  style,
  ...props
}: ComponentProps<typeof SelectPrimitive.Content>) {
  const popper = position === "popper";
  const layered = usePopupLayer(style);
  return (
    <SelectPrimitive.Portal>
      <SelectPrimitive.Content
        data-slot="select-content"
        data-align-trigger={popper ? undefined : true}
        className={cn(
          "vd-zoom relative z-50 max-h-(--radix-select-content-available-height) min-w-32 overflow-x-hidden overflow-y-auto rounded-md border bg-popover text-popover-foreground shadow-md",
          popper &&
            "data-[side=bottom]:translate-y-1 data-[side=left]:-translate-x-1 data-[side=right]:translate-x-1 data-[side=top]:-translate-y-1",
          className,
        )}
        position={position}
        align={align}
        sideOffset={popper ? 4 : undefined}
        style={layered}
        {...props}
      >
        <SelectScrollUpButton />
        <SelectPrimitive.Viewport
          className={cn(
            "p-1",
            popper && "h-(--radix-select-trigger-height) w-full min-w-(--radix-select-trigger-width) scroll-my-1",
          )}
        >
          {children}
        </SelectPrimitive.Viewport>
        <SelectScrollDownButton />
      </SelectPrimitive.Content>
    </SelectPrimitive.Portal>
  );
}

export function SelectLabel({ className, ...props }: ComponentProps<typeof SelectPrimitive.Label>) {
  return (
    <SelectPrimitive.Label
      data-slot="select-label"
      className={cn("px-2 py-1.5 text-xs text-muted-foreground", className)}
      {...props}
    />
  );
}

export function SelectItem({ className, children, ...props }: ComponentProps<typeof SelectPrimitive.Item>) {
  return (
    <SelectPrimitive.Item
      data-slot="select-item"
      className={cn(
        "relative flex w-full cursor-default items-center gap-2 rounded-sm py-1.5 pr-8 pl-2 text-sm outline-hidden select-none focus:bg-accent focus:text-accent-foreground data-[disabled]:pointer-events-none data-[disabled]:opacity-50 [&_svg]:pointer-events-none [&_svg]:shrink-0 [&_svg:not([class*='size-'])]:size-4 *:[span]:last:flex *:[span]:last:items-center *:[span]:last:gap-2",
        className,
      )}
      {...props}
    >
      <span className="absolute right-2 flex size-3.5 items-center justify-center">
        <SelectPrimitive.ItemIndicator>
          <CheckIcon className="size-4" />
        </SelectPrimitive.ItemIndicator>
      </span>
      <SelectPrimitive.ItemText>{children}</SelectPrimitive.ItemText>
    </SelectPrimitive.Item>
  );
}

export function SelectSeparator({ className, ...props }: ComponentProps<typeof SelectPrimitive.Separator>) {
  return (
    <SelectPrimitive.Separator
      data-slot="select-separator"
      className={cn("pointer-events-none -mx-1 my-1 h-px bg-border", className)}
      {...props}
    />
  );
}

export function SelectScrollUpButton({ className, ...props }: ComponentProps<typeof SelectPrimitive.ScrollUpButton>) {
  return (
    <SelectPrimitive.ScrollUpButton
      data-slot="select-scroll-up-button"
      className={cn("flex cursor-default items-center justify-center py-1", className)}
      {...props}
    >
      <ChevronUpIcon className="size-4" />
    </SelectPrimitive.ScrollUpButton>
  );
}

export function SelectScrollDownButton({ className, ...props }: ComponentProps<typeof SelectPrimitive.ScrollDownButton>) {
  return (
    <SelectPrimitive.ScrollDownButton
      data-slot="select-scroll-down-button"
      className={cn("flex cursor-default items-center justify-center py-1", className)}
      {...props}
    >
      <ChevronDownIcon className="size-4" />
    </SelectPrimitive.ScrollDownButton>
  );
}

export interface SelectFieldOption<Value extends string> {
  value: Value;
  label: ReactNode;
}

/** Hands on the option a select's string value names, typed as the options' values; none for a stray value. */
export function pickOption<Value extends string>(
  options: readonly { value: Value }[],
  next: string,
  onValueChange: (value: Value) => void,
): void {
  const chosen = options.find((option) => option.value === next);
  if (chosen) onValueChange(chosen.value);
}

const optionItems = <Value extends string>(options: readonly SelectFieldOption<Value>[]) =>
  options.map((option) => (
    <SelectItem key={option.value} value={option.value}>
      {option.label}
    </SelectItem>
  ));

/**
 * A choice among a few labelled values in one piece: the trigger names the choice (and carries its value in
 * `data-value`), the list opens over everything. Disabled, it lets the pointer through to a wrapper that
 * explains why.
 */
export function SelectField<Value extends string>({
  value,
  options,
  onValueChange,
  disabled,
  id,
  className,
  size,
  "aria-label": ariaLabel,
}: {
  value: Value;
  options: readonly SelectFieldOption<Value>[];
  onValueChange: (value: Value) => void;
  disabled?: boolean;
  id?: string;
  className?: string;
  size?: "default" | "sm";
  "aria-label"?: string;
}) {
  return (
    <Select value={value} disabled={disabled} onValueChange={(next) => pickOption(options, next, onValueChange)}>
      <SelectTrigger
        id={id}
        aria-label={ariaLabel}
        data-value={value}
        size={size}
        className={cn("disabled:pointer-events-none", className)}
      >
        <SelectValue />
      </SelectTrigger>
      <SelectContent>{optionItems(options)}</SelectContent>
    </Select>
  );
}

/** The keys that open a select from its trigger, as the full select takes them. */
const OPENING_KEYS = new Set([" ", "Enter", "ArrowDown", "ArrowUp"]);

/**
 * A select that draws only its trigger, alike in look and name, until a person first opens it; from then on
 * it is the full select, opened at once. The full select costs a page several MiB as soon as it is drawn, even
 * closed: a window that shows one it seldom opens pays that only when it is used.
 */
export function SelectOnFirstOpen<Value extends string>({
  value,
  options,
  onValueChange,
  size = "default",
  className,
  title,
  "aria-label": ariaLabel,
  position,
  align,
}: {
  value: Value;
  options: readonly SelectFieldOption<Value>[];
  onValueChange: (value: Value) => void;
  size?: TriggerSize;
  className?: string;
  title?: string;
  "aria-label": string;
  position?: ComponentProps<typeof SelectPrimitive.Content>["position"];
  align?: ComponentProps<typeof SelectPrimitive.Content>["align"];
}) {
  const [used, setUsed] = useState(false);
  const chosen = options.find((option) => option.value === value);
  if (!used) {
    const open = () => setUsed(true);
    return (
      <button
        type="button"
        role="combobox"
        aria-expanded={false}
        aria-autocomplete="none"
        aria-label={ariaLabel}
        title={title}
        data-slot="select-trigger"
        data-size={size}
        data-state="closed"
        className={triggerClass(size, className)}
        onClick={open}
        onKeyDown={(event: KeyboardEvent) => {
          if (!OPENING_KEYS.has(event.key)) return;
          event.preventDefault();
          open();
        }}
      >
        <span data-slot="select-value" style={{ pointerEvents: "none" }}>
          {chosen?.label}
        </span>
        <ChevronDownIcon aria-hidden className="size-4 opacity-50" />
      </button>
    );
  }
  return (
    <Select defaultOpen value={value} onValueChange={(next) => pickOption(options, next, onValueChange)}>
      <SelectTrigger size={size} aria-label={ariaLabel} title={title} className={className}>
        <SelectValue />
      </SelectTrigger>
      <SelectContent position={position} align={align}>
        {optionItems(options)}
      </SelectContent>
    </Select>
  );
}
