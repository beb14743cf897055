export interface MovableDocument {
  readonly id: string;
  readonly parentId: string | null;
}

export interface MoveInput {
  /** Present to change the parent; null is the root. */
  readonly parentId?: string | null;
  readonly beforeId?: string;
  readonly afterId?: string;
}

/**
 * The cached list as it will read once the service has applied a move, so the tree shows it at once. Any
 * move the service would refuse for its reference (unknown document, both references, a reference that is
 * not a sibling under the target parent) leaves the list as it is.
 */
export function applyOptimisticMove<T extends MovableDocument>(list: readonly T[], id: string, input: MoveInput): readonly T[] {
  const document = list.find((item) => item.id === id);
  if (document === undefined) return list;
  if (input.beforeId !== undefined && input.afterId !== undefined) return list;
  const parentChanges = input.parentId !== undefined && input.parentId !== document.parentId;
  if (!parentChanges && input.beforeId === undefined && input.afterId === undefined) return list;
  const targetParent = input.parentId !== undefined ? input.parentId : document.parentId;

  const rest = list.filter((item) => item.id !== id);
  const siblings = rest.filter((item) => item.parentId === targetParent);
  let slot = siblings.length;
  if (input.beforeId !== undefined) {
    slot = siblings.findIndex((item) => item.id === input.beforeId);
    if (slot < 0) return list;
  } else if (input.afterId !== undefined) {
    const index = siblings.findIndex((item) => item.id === input.afterId);
    if (index < 0) return list;
    slot = index + 1;
  }

  const moved = { ...document, parentId: targetParent };
  const next = siblings[slot];
  const previous = siblings[slot - 1];
  const at = next !== undefined ? rest.indexOf(next) : previous !== undefined ? rest.indexOf(previous) + 1 : rest.length;
  return [...rest.slice(0, at), moved, ...rest.slice(at)];
}
