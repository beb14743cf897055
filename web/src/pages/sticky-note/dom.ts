/*
 * The few DOM helpers the sticky note's view is built with: a note is a page of its own in the shared web
 * process, and a view framework would cost each of them more than everything the note draws.
 */

type Child = Node | string | null | false | undefined;

export interface ElementProps {
  className?: string;
  attrs?: Readonly<Record<string, string | boolean | undefined>>;
  on?: { readonly [K in keyof HTMLElementEventMap]?: (event: HTMLElementEventMap[K]) => void };
}

/** Sets or removes attributes: `false` and `undefined` remove one, `true` sets it empty. */
export function setAttributes(element: Element, attrs: Readonly<Record<string, string | boolean | undefined>>): void {
  for (const [name, value] of Object.entries(attrs)) {
    if (value === false || value === undefined) element.removeAttribute(name);
    else element.setAttribute(name, value === true ? "" : value);
  }
}

export function el<K extends keyof HTMLElementTagNameMap>(
  tag: K,
  props: ElementProps = {},
  ...children: Child[]
): HTMLElementTagNameMap[K] {
  const element = document.createElement(tag);
  if (props.className !== undefined) element.className = props.className;
  if (props.attrs !== undefined) setAttributes(element, props.attrs);
  for (const [type, listener] of Object.entries(props.on ?? {})) element.addEventListener(type, listener as EventListener);
  for (const child of children) if (child !== null && child !== false && child !== undefined) element.append(child);
  return element;
}

const SVG = "http://www.w3.org/2000/svg";

type IconNode = readonly (readonly [string, Readonly<Record<string, string>>])[];

// The drawings of the icons a note shows, as the kit's icon set draws them (24 × 24, stroked).
const ICONS = {
  info: [
    ["circle", { cx: "12", cy: "12", r: "10" }],
    ["path", { d: "M12 16v-4" }],
    ["path", { d: "M12 8h.01" }],
  ],
  "external-link": [
    ["path", { d: "M15 3h6v6" }],
    ["path", { d: "M10 14 21 3" }],
    ["path", { d: "M18 13v6a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2V8a2 2 0 0 1 2-2h6" }],
  ],
  pin: [
    ["path", { d: "M12 17v5" }],
    [
      "path",
      {
        d: "M9 10.76a2 2 0 0 1-1.11 1.79l-1.78.9A2 2 0 0 0 5 15.24V16a1 1 0 0 0 1 1h12a1 1 0 0 0 1-1v-.76a2 2 0 0 0-1.11-1.79l-1.78-.9A2 2 0 0 1 15 10.76V7a1 1 0 0 1 1-1 2 2 0 0 0 0-4H8a2 2 0 0 0 0 4 1 1 0 0 1 1 1z",
      },
    ],
  ],
  x: [
    ["path", { d: "M18 6 6 18" }],
    ["path", { d: "m6 6 12 12" }],
  ],
  lock: [
    ["rect", { width: "18", height: "11", x: "3", y: "11", rx: "2", ry: "2" }],
    ["path", { d: "M7 11V7a5 5 0 0 1 10 0v4" }],
  ],
} as const satisfies Record<string, IconNode>;

export type IconName = keyof typeof ICONS;

/** An icon, hidden from assistive technology: the control around it carries the name. */
export function icon(name: IconName, className = ""): SVGSVGElement {
  const svg = document.createElementNS(SVG, "svg");
  setAttributes(svg, {
    xmlns: SVG,
    width: "24",
    height: "24",
    viewBox: "0 0 24 24",
    fill: "none",
    stroke: "currentColor",
    "stroke-width": "2",
    "stroke-linecap": "round",
    "stroke-linejoin": "round",
    class: `lucide lucide-${name}${className === "" ? "" : ` ${className}`}`,
    "aria-hidden": "true",
  });
  for (const [tag, attrs] of ICONS[name] as IconNode) {
    const part = document.createElementNS(SVG, tag);
    setAttributes(part, attrs);
    svg.append(part);
  }
  return svg;
}

const BUTTON_BASE =
  "inline-flex shrink-0 items-center justify-center whitespace-nowrap font-medium transition-colors outline-none select-none focus-visible:ring-2 focus-visible:ring-ring/60 disabled:pointer-events-none disabled:opacity-50 aria-busy:cursor-progress [&_svg]:pointer-events-none [&_svg]:shrink-0";

const BUTTON_VARIANTS = {
  outline: "border border-input bg-background hover:bg-accent hover:text-accent-foreground",
  ghost: "hover:bg-accent hover:text-accent-foreground",
} as const;

// The kit's sizes, with the note's square icon button.
const BUTTON_SIZES = {
  xs: "h-6 gap-1 rounded-sm px-2 text-xs [&_svg:not([class*='size-'])]:size-3",
  sm: "h-7 gap-1.5 rounded-md px-2.5 text-sm [&_svg:not([class*='size-'])]:size-4",
  icon: "size-7 gap-2 rounded-md p-0 text-sm [&_svg:not([class*='size-'])]:size-4",
} as const;

/** A button drawn as the kit draws its own. */
export function button(
  variant: keyof typeof BUTTON_VARIANTS,
  size: keyof typeof BUTTON_SIZES,
  onClick: () => void,
  ...children: Child[]
): HTMLButtonElement {
  return el(
    "button",
    {
      className: `${BUTTON_BASE} ${BUTTON_VARIANTS[variant]} ${BUTTON_SIZES[size]}`,
      attrs: { type: "button", "data-slot": "button", "data-variant": variant, "data-size": size },
      on: { click: onClick },
    },
    ...children,
  );
}
