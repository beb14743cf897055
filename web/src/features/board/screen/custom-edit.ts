// Editing custom elements from a board host: what the dialog opens with, and how its save is written back over the
// element as it is now (gone, changed type, unreadable, or changed by someone else meanwhile).
import {
  INFRASTRUCTURE_SERVICE_TYPE,
  STRUCTURED_CARD_TYPE,
  UML_CLASS_TYPE,
  infrastructureServiceDisplayName,
  mergeStructuredCardValues,
  parseInfrastructureService,
  parseStructuredCardPayload,
  parseUmlClass,
  structuredCardTitle,
  umlClassDisplayName,
  type BoardElement,
  type CustomElement,
  type ElementPatch,
  type InfrastructureServiceData,
  type StructuredCardPayload,
  type StructuredCardValues,
  type UmlClassData,
} from "@vindra/board";

export type CustomEdit =
  | { kind: "service"; id: string; data: InfrastructureServiceData }
  | { kind: "uml"; id: string; data: UmlClassData }
  | { kind: "card"; id: string; baseline: StructuredCardPayload };

export type EditKind = CustomEdit["kind"];

const TYPES: Record<string, EditKind> = {
  [INFRASTRUCTURE_SERVICE_TYPE]: "service",
  [UML_CLASS_TYPE]: "uml",
  [STRUCTURED_CARD_TYPE]: "card",
};

const TEXTS: Record<EditKind, { unreadable: string; gone: string; unreadableNow: string }> = {
  service: {
    unreadable: "Não foi possível abrir este serviço.",
    gone: "Este serviço não está mais no quadro.",
    unreadableNow: "Não foi possível ler os dados atuais deste serviço.",
  },
  uml: {
    unreadable: "Não foi possível abrir esta classe UML.",
    gone: "Esta classe não está mais no quadro.",
    unreadableNow: "Não foi possível ler os dados atuais desta classe.",
  },
  card: {
    unreadable: "Não foi possível abrir este card estruturado.",
    gone: "Este card não está mais no quadro.",
    unreadableNow: "Não foi possível ler os dados deste card.",
  },
};

export const MERGE_CONFLICT = "Alguns campos foram alterados por outra pessoa. Revise os valores e tente novamente.";

/** The edit an element's edit request opens; null for types without a dialog or not offered here. */
export function openCustomEdit(
  element: CustomElement,
  only?: EditKind,
): { edit: CustomEdit } | { kind: EditKind; error: string } | null {
  const kind = TYPES[element.customType];
  if (!kind || (only && kind !== only)) return null;
  try {
    if (kind === "service") return { edit: { kind, id: element.id, data: parseInfrastructureService(element.data) } };
    if (kind === "uml") return { edit: { kind, id: element.id, data: parseUmlClass(element.data) } };
    return { edit: { kind, id: element.id, baseline: parseStructuredCardPayload(element.data) } };
  } catch {
    return { kind, error: TEXTS[kind].unreadable };
  }
}

type Edited = InfrastructureServiceData | UmlClassData | StructuredCardValues;

/** The patch a dialog's save makes to the element as it stands now, or the text saying why it cannot. */
export function saveCustomEdit(
  edit: CustomEdit,
  current: BoardElement | undefined,
  edited: Edited,
): { patch: ElementPatch } | { error: string } {
  const texts = TEXTS[edit.kind];
  if (current?.type !== "custom" || TYPES[current.customType] !== edit.kind) return { error: texts.gone };
  try {
    if (edit.kind === "service") {
      parseInfrastructureService(current.data);
      const data = parseInfrastructureService(edited);
      return { patch: { data: { ...data }, label: infrastructureServiceDisplayName(data) } };
    }
    if (edit.kind === "uml") {
      parseUmlClass(current.data);
      const data = parseUmlClass(edited);
      return { patch: { data: { ...data }, label: umlClassDisplayName(data) } };
    }
    const payload = parseStructuredCardPayload(current.data);
    const merged = mergeStructuredCardValues(payload.values, edited, edit.baseline.values);
    if (merged.conflicts.length > 0) return { error: MERGE_CONFLICT };
    return {
      patch: {
        data: { ...payload, values: merged.values },
        label: structuredCardTitle(payload.descriptor, merged.values, current.label),
      },
    };
  } catch {
    return { error: texts.unreadableNow };
  }
}
