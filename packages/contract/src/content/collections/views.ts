import { z } from "zod";
import { counter, timeTextSchema, trimmedText, uuidSchema } from "../../service/common";
import { queryNumber } from "../../service/request-fields";
import { COLLECTION_LIMITS, collectionFilterOperatorSchema, collectionViewLayoutSchema } from "./limits";

export const collectionFilterConditionSchema = z.strictObject({
  fieldId: uuidSchema,
  operator: collectionFilterOperatorSchema,
  value: z.union([z.string().max(COLLECTION_LIMITS.textChars), z.number(), z.boolean()]).optional(),
});
export type CollectionFilterCondition = z.infer<typeof collectionFilterConditionSchema>;

export const collectionViewFilterSchema = z.strictObject({
  conjunction: z.literal("and").default("and"),
  conditions: z.array(collectionFilterConditionSchema).max(COLLECTION_LIMITS.filterConditions),
});
export type CollectionViewFilter = z.infer<typeof collectionViewFilterSchema>;

export const collectionViewSortSchema = z.strictObject({
  fieldId: uuidSchema,
  direction: z.enum(["asc", "desc"]),
});
export type CollectionViewSort = z.infer<typeof collectionViewSortSchema>;

const configMembers = {
  visibleFieldIds: z.array(uuidSchema).max(COLLECTION_LIMITS.fieldsPerCollection).nullable(),
  filter: collectionViewFilterSchema.nullable(),
  sort: collectionViewSortSchema.nullable(),
  groupFieldId: uuidSchema.nullable(),
  dateFieldId: uuidSchema.nullable(),
};

export const collectionViewConfigSchema = z.strictObject(configMembers);
export type CollectionViewConfig = z.infer<typeof collectionViewConfigSchema>;
export const collectionViewConfigInputSchema = collectionViewConfigSchema.partial();

const viewNameSchema = trimmedText(1, 80);

export const createCollectionViewInputSchema = z.strictObject({
  name: viewNameSchema,
  layout: collectionViewLayoutSchema.optional(),
  config: collectionViewConfigInputSchema.optional(),
});
export const updateCollectionViewInputSchema = z
  .strictObject({
    name: viewNameSchema.optional(),
    layout: collectionViewLayoutSchema.optional(),
    config: collectionViewConfigInputSchema.optional(),
    revision: counter(1),
  })
  .refine((input) => input.name !== undefined || input.layout !== undefined || input.config !== undefined, {
    message: "Informe o nome, o layout ou a configuração da visão",
  });
export const deleteCollectionViewQuerySchema = z.strictObject({ revision: queryNumber(counter(1)) });

export const collectionViewSchema = z.strictObject({
  id: uuidSchema,
  collectionId: uuidSchema,
  name: z.string(),
  layout: collectionViewLayoutSchema,
  config: collectionViewConfigSchema,
  revision: counter(1),
  createdAt: timeTextSchema,
  updatedAt: timeTextSchema,
});
export type CollectionView = z.infer<typeof collectionViewSchema>;
export const collectionViewStateSchema = collectionViewSchema.extend({ invalidFieldIds: z.array(uuidSchema) });
export type CollectionViewState = z.infer<typeof collectionViewStateSchema>;
