import { z } from "zod";
import { uuidSchema } from "../../service/common";

export const COLLECTION_FORMULA_OPERATIONS = ["add", "subtract", "multiply", "divide"] as const;
export type CollectionFormulaOperation = (typeof COLLECTION_FORMULA_OPERATIONS)[number];

/** Literals and cell numbers stay within ±10^15. */
export const COLLECTION_NUMBER_BOUND = 1e15;
export const collectionNumberSchema = z.number().min(-COLLECTION_NUMBER_BOUND).max(COLLECTION_NUMBER_BOUND);

export type CollectionFormulaExpression =
  | { type: "literal"; value: number }
  | { type: "field"; fieldId: string }
  | { type: CollectionFormulaOperation; left: CollectionFormulaExpression; right: CollectionFormulaExpression };

export const collectionFormulaExpressionSchema: z.ZodType<CollectionFormulaExpression> = z.lazy(() =>
  z.union([
    z.strictObject({ type: z.literal("literal"), value: collectionNumberSchema }),
    z.strictObject({ type: z.literal("field"), fieldId: uuidSchema }),
    z.strictObject({
      type: z.enum(COLLECTION_FORMULA_OPERATIONS),
      left: collectionFormulaExpressionSchema,
      right: collectionFormulaExpressionSchema,
    }),
  ]),
);

function isOperation(value: unknown): value is { type: CollectionFormulaOperation; left?: unknown; right?: unknown } {
  return (
    typeof value === "object" &&
    value !== null &&
    (COLLECTION_FORMULA_OPERATIONS as readonly unknown[]).includes((value as { type?: unknown }).type)
  );
}

/**
 * Nodes and depth of any value read as an expression: every visited value is one node, the root is level 1
 * and an operation's operands sit one level deeper. Walks without recursion, so hostile nesting cannot
 * exhaust the stack before the limits are checked.
 */
export function collectionFormulaStats(expression: unknown): { nodes: number; depth: number } {
  let nodes = 0;
  let depth = 0;
  const pending: Array<[unknown, number]> = [[expression, 1]];
  for (let item = pending.pop(); item; item = pending.pop()) {
    const [value, level] = item;
    nodes += 1;
    depth = Math.max(depth, level);
    if (isOperation(value)) pending.push([value.right, level + 1], [value.left, level + 1]);
  }
  return { nodes, depth };
}

/** Field ids that an expression references, left operand before right, repetitions kept. */
export function collectionFormulaRefs(expression: CollectionFormulaExpression): string[] {
  const refs: string[] = [];
  const pending: CollectionFormulaExpression[] = [expression];
  for (let node = pending.pop(); node; node = pending.pop()) {
    if (node.type === "field") refs.push(node.fieldId);
    else if (node.type !== "literal") pending.push(node.right, node.left);
  }
  return refs;
}
