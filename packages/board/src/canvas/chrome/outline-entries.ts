// The outline's entries, built in pt-BR from the scene: groups, then elements by position, then connections.
import { describeElement } from "../../scene/describe.ts";
import { groupLabel } from "../../scene/groups.ts";
import type { ElementTypeRegistry } from "../../scene/registry.ts";
import type { BoardElement, BoardScene } from "../../scene/types.ts";

export interface OutlineEntry {
  id: string;
  kind: "group" | "element" | "edge";
  label: string;
  detail?: string;
  locked: boolean;
}

export function outlineEntries<View>(scene: BoardScene, registry?: ElementTypeRegistry<View>): OutlineEntry[] {
  const byId = new Map(scene.elements.map((element) => [element.id, element]));
  const described = new Map<string, string>();
  const describe = (element: BoardElement) => {
    let text = described.get(element.id);
    if (text === undefined) {
      text = describeElement(element, registry);
      described.set(element.id, text);
    }
    return text;
  };
  const groupOf = new Map<string, string>();
  const entries: OutlineEntry[] = [];
  for (const group of scene.groups) {
    const label = groupLabel(group);
    const members = group.memberIds.flatMap((id) => byId.get(id) ?? []);
    for (const member of members) groupOf.set(member.id, label);
    const detail = members.slice(0, 3).map(describe).join(", ");
    entries.push({ id: group.id, kind: "group", label, ...(detail ? { detail } : {}), locked: false });
  }
  const ordered = [...scene.elements].sort((a, b) => a.y - b.y || a.x - b.x || a.zIndex - b.zIndex);
  for (const element of ordered) {
    const parts: string[] = [];
    if (element.locked) parts.push("Bloqueado");
    const group = groupOf.get(element.id);
    if (group) parts.push(`No ${group}`);
    entries.push({
      id: element.id,
      kind: "element",
      label: describe(element),
      ...(parts.length > 0 ? { detail: parts.join(" · ") } : {}),
      locked: element.locked,
    });
  }
  for (const edge of scene.edges) {
    const source = byId.get(edge.source);
    const target = byId.get(edge.target);
    const label = `Conexão: ${source ? describe(source) : "origem ausente"} → ${target ? describe(target) : "destino ausente"}`;
    entries.push({ id: edge.id, kind: "edge", label, ...(edge.label ? { detail: edge.label } : {}), locked: false });
  }
  return entries;
}

/** Entries whose label, a blank and detail contain the trimmed query, both lower-cased for the language. */
export function filterOutline(entries: readonly OutlineEntry[], query: string, locale: string): readonly OutlineEntry[] {
  const wanted = query.trim().toLocaleLowerCase(locale);
  if (!wanted) return entries;
  return entries.filter((entry) => `${entry.label} ${entry.detail ?? ""}`.toLocaleLowerCase(locale).includes(wanted));
}
