import { newItemId } from "./ids";
import { cutCharacters, isRecord, oneLine, readId } from "./text";

/* The timeline block: dated events kept in date order, undated ones last. */

export interface TimelineEvent {
  id: string;
  /** "YYYY-MM-DD" of a real day, or "" for no date. */
  date: string;
  title: string;
  description: string;
}

export interface TimelineData {
  events: TimelineEvent[];
}

export interface TimelineResult {
  data: TimelineData;
  focus: string | null;
}

export const TIMELINE_LIMITS = { events: 100, eventsRead: 200, title: 120, description: 600, id: 80 } as const;
export const NEW_EVENT_TITLE = "Novo evento";
export const UNDATED_LABEL = "Sem data";

/** Keeps a date only when it names a real day of a year from 1000 to 9999. */
export function validDate(value: unknown): string {
  if (typeof value !== "string") return "";
  const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(value.trim());
  if (!match) return "";
  const [year, month, day] = [Number(match[1]), Number(match[2]), Number(match[3])];
  if (year < 1000 || month < 1 || month > 12 || day < 1) return "";
  const lastDay = new Date(Date.UTC(year, month, 0)).getUTCDate();
  return day <= lastDay ? match[0] : "";
}

function normaliseDescription(value: unknown): string {
  if (typeof value !== "string") return "";
  return cutCharacters(value.replace(/\r\n?/g, "\n").trim(), TIMELINE_LIMITS.description);
}

function normaliseTitle(value: unknown): string {
  return oneLine(value, TIMELINE_LIMITS.title) || NEW_EVENT_TITLE;
}

/** Dated events by date, then undated ones; the sort is stable, so ties keep their order. */
function sorted(events: readonly TimelineEvent[]): TimelineEvent[] {
  return [...events].sort((a, b) => {
    if (a.date === b.date) return 0;
    if (a.date === "") return 1;
    if (b.date === "") return -1;
    return a.date < b.date ? -1 : 1;
  });
}

/** The local calendar date, `days` after today. */
export function localDate(days = 0, today: Date = new Date()): string {
  const day = new Date(today.getFullYear(), today.getMonth(), today.getDate() + days);
  const pad = (n: number) => String(n).padStart(2, "0");
  return `${day.getFullYear()}-${pad(day.getMonth() + 1)}-${pad(day.getDate())}`;
}

export function newEvent(fields: Partial<Omit<TimelineEvent, "id">> = {}, today?: Date): TimelineEvent {
  return {
    id: newItemId(),
    date: fields.date === undefined ? localDate(0, today) : validDate(fields.date),
    title: normaliseTitle(fields.title),
    description: normaliseDescription(fields.description),
  };
}

export function defaultTimeline(today?: Date): TimelineData {
  return {
    events: [
      {
        id: newItemId(),
        date: localDate(0, today),
        title: "Início",
        description: "Ponto de partida do projeto ou da iniciativa.",
      },
      {
        id: newItemId(),
        date: localDate(7, today),
        title: "Primeiro marco",
        description: "Descreva o resultado esperado para este momento.",
      },
      {
        id: newItemId(),
        date: localDate(21, today),
        title: "Entrega",
        description: "Revise o que foi concluído e os próximos passos.",
      },
    ],
  };
}

export function normaliseTimeline(value: unknown): TimelineData {
  const raw = Array.isArray(value) ? value : isRecord(value) && Array.isArray(value.events) ? value.events : null;
  if (raw === null) return defaultTimeline();
  const ids = new Set<string>();
  const events: TimelineEvent[] = [];
  for (const entry of raw.slice(0, TIMELINE_LIMITS.eventsRead)) {
    if (!isRecord(entry)) continue;
    const given = readId(entry.id, TIMELINE_LIMITS.id);
    const id = given !== null && !ids.has(given) ? given : newItemId();
    ids.add(id);
    events.push({
      id,
      date: validDate(entry.date),
      title: normaliseTitle(entry.title),
      description: normaliseDescription(entry.description),
    });
  }
  return { events: sorted(events).slice(0, TIMELINE_LIMITS.events) };
}

export function parseTimeline(text: string | null | undefined): TimelineData {
  if (!text) return defaultTimeline();
  try {
    return normaliseTimeline(JSON.parse(text));
  } catch {
    return defaultTimeline();
  }
}

export const serialiseTimeline = (data: unknown): string => JSON.stringify(normaliseTimeline(data));

export function addEvent(data: TimelineData, fields: Partial<Omit<TimelineEvent, "id">> = {}): TimelineResult {
  if (data.events.length >= TIMELINE_LIMITS.events) return { data, focus: null };
  const event = newEvent(fields);
  return { data: { events: sorted([...data.events, event]) }, focus: event.id };
}

export function updateEvent(
  data: TimelineData,
  id: string,
  changes: { date?: string; title?: string; description?: string },
): TimelineResult {
  const current = data.events.find((event) => event.id === id);
  if (!current) return { data, focus: null };
  const next: TimelineEvent = {
    id,
    date: changes.date === undefined ? current.date : validDate(changes.date),
    title: changes.title === undefined ? current.title : normaliseTitle(changes.title),
    description: changes.description === undefined ? current.description : normaliseDescription(changes.description),
  };
  return { data: { events: sorted(data.events.map((event) => (event === current ? next : event))) }, focus: id };
}

export function deleteEvent(data: TimelineData, id: string): TimelineResult {
  const index = data.events.findIndex((event) => event.id === id);
  if (index < 0) return { data, focus: null };
  const events = data.events.filter((event) => event.id !== id);
  const focus = events[index]?.id ?? events.at(-1)?.id ?? null;
  return { data: { events }, focus };
}

/** Day/month/year with two-digit day and month; "Sem data" for an undated event. */
export function formatEventDate(date: string): string {
  const valid = validDate(date);
  if (valid === "") return UNDATED_LABEL;
  const [year, month, day] = valid.split("-");
  return `${day}/${month}/${year}`;
}
