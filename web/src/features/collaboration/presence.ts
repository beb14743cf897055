/* Who else is in a document: their colours, the participants from the awareness states, the badge's texts. */

export const PRESENCE_PALETTE = ["#6d4aff", "#0f8b8d", "#d97706", "#c026d3", "#2563eb", "#059669", "#dc2626"] as const;
export const DEFAULT_COLOUR = "#6d4aff";

/** A user id's hash: h = h × 31 + each UTF-16 code unit, unsigned 32-bit, from 0. */
export function userIdHash(userId: string): number {
  let h = 0;
  for (let at = 0; at < userId.length; at += 1) h = (Math.imul(h, 31) + userId.charCodeAt(at)) >>> 0;
  return h;
}

/** The user's colour: the hash of the id into the palette. */
export function presenceColour(userId: string): string {
  return PRESENCE_PALETTE[userIdHash(userId) % PRESENCE_PALETTE.length]!;
}

/** A colour a peer sent, taken only as "#rrggbb": it ends up in style attributes. */
export function peerColour(value: unknown): string {
  return typeof value === "string" && /^#[0-9a-fA-F]{6}$/.test(value) ? value : DEFAULT_COLOUR;
}

export interface PresenceParticipant {
  clientId: number;
  userId: string;
  name: string;
  color: string;
  /** On boards: the pointer in board units, the selected element ids and the element being typed in. */
  cursor?: { x: number; y: number };
  selection?: string[];
  editingId?: string;
}

/** The board part of a peer's state, taken field by field: only numbers for the cursor, only texts for ids. */
function boardFields(value: unknown): Pick<PresenceParticipant, "cursor" | "selection" | "editingId"> {
  const board = record(value);
  if (board === null) return {};
  const fields: Pick<PresenceParticipant, "cursor" | "selection" | "editingId"> = {};
  const cursor = record(board.cursor);
  if (cursor !== null && Number.isFinite(cursor.x) && Number.isFinite(cursor.y)) {
    fields.cursor = { x: cursor.x as number, y: cursor.y as number };
  }
  if (Array.isArray(board.selection)) {
    fields.selection = board.selection.filter((id): id is string => typeof id === "string").slice(0, BOARD_SELECTION_MAX);
  }
  if (typeof board.editingId === "string") fields.editingId = board.editingId;
  return fields;
}

/** The service's limit of selected ids in one presence state. */
export const BOARD_SELECTION_MAX = 500;

const record = (value: unknown): Record<string, unknown> | null =>
  typeof value === "object" && value !== null && !Array.isArray(value) ? (value as Record<string, unknown>) : null;

/** The others in the document: every remote state except this client's and this user's other tabs. */
export function participantsFrom(
  states: ReadonlyMap<number, unknown>,
  selfClientId: number,
  selfUserId: string | null,
): PresenceParticipant[] {
  const list: PresenceParticipant[] = [];
  for (const [clientId, state] of states) {
    if (clientId === selfClientId) continue;
    const user = record(record(state)?.user);
    if (user === null) continue;
    const userId = typeof user.id === "string" ? user.id : "";
    if (selfUserId !== null && userId === selfUserId) continue;
    const name = typeof user.name === "string" && user.name.trim() !== "" ? user.name.trim() : "Pessoa";
    list.push({ clientId, userId, name, color: peerColour(user.color), ...boardFields(record(state)?.board) });
  }
  return list;
}

/** The same people, in the same order, in the same states: the same user, name, colour, pointer and selection. */
export function sameParticipants(a: readonly PresenceParticipant[], b: readonly PresenceParticipant[]): boolean {
  return a.length === b.length && a.every((one, at) => sameParticipant(one, b[at]!));
}

function sameParticipant(a: PresenceParticipant, b: PresenceParticipant): boolean {
  return (
    a.clientId === b.clientId &&
    a.userId === b.userId &&
    a.name === b.name &&
    a.color === b.color &&
    a.cursor?.x === b.cursor?.x &&
    a.cursor?.y === b.cursor?.y &&
    a.editingId === b.editingId &&
    sameIds(a.selection, b.selection)
  );
}

const sameIds = (a: readonly string[] | undefined, b: readonly string[] | undefined): boolean =>
  a === b || (a !== undefined && b !== undefined && a.length === b.length && a.every((id, at) => id === b[at]));

/** One entry per user id, the first seen. */
export function distinctParticipants(participants: readonly PresenceParticipant[]): PresenceParticipant[] {
  const seen = new Set<string>();
  return participants.filter((participant) => {
    if (seen.has(participant.userId)) return false;
    seen.add(participant.userId);
    return true;
  });
}

export interface PresenceSummary {
  text: string;
  params: Record<string, string | number>;
}

/** "N pessoas neste documento: você e …", for the distinct others (none: null). */
export function presenceSummary(
  others: readonly PresenceParticipant[],
  join: (names: string[]) => string,
): PresenceSummary | null {
  if (others.length === 0) return null;
  const count = others.length + 1;
  const names = others.map((participant) => participant.name).filter((name) => name !== "");
  if (names.length === 0) return { text: "Outra pessoa neste documento", params: {} };
  if (names.length === 1)
    return { text: "{{value1}} pessoas neste documento: você e {{value2}}", params: { value1: count, value2: names[0]! } };
  return {
    text: "{{value1}} pessoas neste documento: você, {{value2}} e {{value3}}",
    params: { value1: count, value2: join(names.slice(0, -1)), value3: names.at(-1)! },
  };
}

/** Initials: the first two characters of a single word, else the first letters of the first and last words. */
export function initials(name: string, locale: string): string {
  const words = name
    .trim()
    .split(/\s+/)
    .filter((word) => word !== "");
  const lettered = words.filter((word) => /\p{L}/u.test(word));
  const chosen = lettered.length > 0 ? lettered : words;
  if (chosen.length === 0) return "?";
  const first = [...chosen[0]!];
  const text = chosen.length === 1 ? first.slice(0, 2).join("") : `${first[0]}${[...chosen.at(-1)!][0]}`;
  return text.toLocaleUpperCase(locale);
}
