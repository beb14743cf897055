// The chrome's line icons, drawn in the current text colour.
const PATHS = {
  pointer: "M5 3l13 7-6 1.5L9 18z",
  hand: "M8 12V5.5a1.5 1.5 0 013 0V11m0-6.5a1.5 1.5 0 013 0V11m0-5a1.5 1.5 0 013 0v7c0 4-2.5 7-6.5 7S6 18 4.5 15l-1-2a1.5 1.5 0 012.6-1.5L8 14",
  pen: "M4 20l4-1 11-11-3-3L5 16zM14 6l3 3",
  rectangle: "M4 6h16v12H4z",
  ellipse: "M12 5c4.4 0 8 3.1 8 7s-3.6 7-8 7-8-3.1-8-7 3.6-7 8-7z",
  diamond: "M12 3l9 9-9 9-9-9z",
  spline: "M4 19C9 19 8 5 13 5h7m-3-3l3 3-3 3",
  text: "M5 5h14M12 5v14M9 19h6",
  note: "M5 4h14v10l-5 6H5zM14 20v-6h5",
  frame: "M7 3v18M17 3v18M3 7h18M3 17h18",
  mindmap: "M12 12m-2.5 0a2.5 2.5 0 105 0 2.5 2.5 0 10-5 0M14.5 12H20M9.5 12H4M13.8 10.2L18 6M10.2 13.8L6 18",
  image: "M4 5h16v14H4zM4 16l5-5 4 4 2-2 5 5M15.5 9.5m-1.5 0a1.5 1.5 0 103 0 1.5 1.5 0 10-3 0",
  eraser: "M8 20h12M4.5 15.5l9-9a2 2 0 012.8 0l2.2 2.2a2 2 0 010 2.8L11 19H8z",
  undo: "M9 14L4 9l5-5M4 9h10a6 6 0 010 12h-3",
  redo: "M15 14l5-5-5-5M20 9H10a6 6 0 000 12h3",
  style:
    "M12 3a9 9 0 100 18c1.1 0 1.5-.8 1.5-1.6 0-1-.9-1.4-.9-2.4s.8-1.6 1.8-1.6H17a4 4 0 004-4c0-4.6-4-8.4-9-8.4zM7.5 11.5h.01M10 7.5h.01M15 7.5h.01",
  outline: "M8 6h12M8 12h12M8 18h12M4 6h.01M4 12h.01M4 18h.01",
  download: "M12 4v11m-5-5l5 5 5-5M5 20h14",
  minus: "M5 12h14",
  plus: "M12 5v14M5 12h14",
  fit: "M4 9V4h5M20 9V4h-5M4 15v5h5M20 15v5h-5",
  magnet: "M6 4v7a6 6 0 0012 0V4h-4v7a2 2 0 01-4 0V4zM6 8h4M14 8h4",
  close: "M6 6l12 12M18 6L6 18",
  check: "M5 12l5 5 9-10",
  chevron: "M9 6l6 6-6 6",
  back: "M15 6l-6 6 6 6",
  up: "M6 15l6-6 6 6",
  down: "M6 9l6 6 6-6",
  present: "M8 5v14l11-7z",
  sparkles:
    "M12 3l1.8 4.7L18.5 9.5l-4.7 1.8L12 16l-1.8-4.7L5.5 9.5l4.7-1.8zM19 15l.8 2.2L22 18l-2.2.8L19 21l-.8-2.2L16 18l2.2-.8z",
  calendar: "M4 6h16v14H4zM4 10h16M8 3v5M16 3v5",
  refresh: "M20 11a8 8 0 00-14.3-4.9L4 8m0-5v5h5M4 13a8 8 0 0014.3 4.9L20 16m0 5v-5h-5",
  kanban: "M4 4h16v16H4zM9.5 4v16M14.5 4v16M6 7h2M11 7h2M16 7h2M6 10h2M11 10h2",
  network:
    "M12 5m-2 0a2 2 0 104 0 2 2 0 10-4 0M5 19m-2 0a2 2 0 104 0 2 2 0 10-4 0M19 19m-2 0a2 2 0 104 0 2 2 0 10-4 0M12 7v5M12 12l-6 5M12 12l6 5",
  scale: "M12 4v16M7 20h10M5 7h14M5 7l-3 6a3 3 0 006 0zM19 7l-3 6a3 3 0 006 0z",
  layout: "M4 4h16v16H4zM4 10h16M10 10v10",
} as const;

export type IconName = keyof typeof PATHS;

export function Icon({ name, size = 18 }: { name: IconName; size?: number }) {
  return (
    <svg
      className="vb-icon"
      width={size}
      height={size}
      viewBox="0 0 24 24"
      fill="none"
      stroke="currentColor"
      strokeWidth={1.8}
      strokeLinecap="round"
      strokeLinejoin="round"
      aria-hidden="true"
      focusable="false"
    >
      <path d={PATHS[name]} />
    </svg>
  );
}
