import { useQuery, useQueryClient } from "@tanstack/react-query";
import { useState } from "react";
import {
  apiErrorMessage,
  Button,
  cacheEffects,
  collectionDetailQuery,
  Sheet,
  SheetContent,
  SheetDescription,
  SheetTitle,
  Spinner,
  updateField,
  useNotice,
  useTranslate,
  type CollectionField,
} from "../outside";
import { fieldKindLabel } from "../model/display";
import { fieldKindIcon } from "../model/field-icons";

export interface ArchivedFieldsSheetProps {
  workspaceId: string;
  collectionId: string;
  open: boolean;
  canManage: boolean;
  /** Opens the property editor on an archived field. */
  onEdit: (field: CollectionField) => void;
  onClose: () => void;
}

/** The archived properties of a collection, each restorable or opened in the property editor. */
export function ArchivedFieldsSheet(props: ArchivedFieldsSheetProps) {
  const { workspaceId, collectionId } = props;
  const tr = useTranslate();
  const client = useQueryClient();
  const { notify } = useNotice();
  const detail = useQuery(collectionDetailQuery(workspaceId, collectionId));
  const archived = (detail.data?.fields ?? []).filter((field) => field.archivedAt !== null);
  const [restoring, setRestoring] = useState<string | null>(null);

  const restore = async (field: CollectionField) => {
    if (restoring !== null || !props.canManage) return;
    setRestoring(field.id);
    try {
      await updateField(workspaceId, collectionId, field.id, { archived: false, version: field.version });
      await cacheEffects.fieldChanged(client, workspaceId, collectionId);
    } catch (error) {
      notify(apiErrorMessage(error, tr("Não foi possível restaurar a propriedade.")));
    } finally {
      setRestoring(null);
    }
  };

  return (
    <Sheet open={props.open} onOpenChange={(open) => !open && props.onClose()}>
      <SheetContent className="w-full p-5 sm:max-w-[400px]">
        <div className="flex flex-col gap-1 pr-8">
          <SheetTitle>{tr("Propriedades arquivadas")}</SheetTitle>
          <SheetDescription>
            {tr("Elas continuam guardando os valores, mas não aparecem nas visões até serem restauradas.")}
          </SheetDescription>
        </div>
        {archived.length === 0 ? (
          <p className="text-sm text-muted-foreground">{tr("Nenhuma propriedade arquivada.")}</p>
        ) : (
          <ul className="flex flex-col gap-1 overflow-y-auto">
            {archived.map((field) => {
              const Icon = fieldKindIcon(field.kind);
              return (
                <li key={field.id} className="flex items-center gap-2 rounded-md px-1 py-1.5 hover:bg-muted">
                  <Icon className="size-4 shrink-0 text-muted-foreground" aria-hidden />
                  <span className="min-w-0 flex-1">
                    <span className="block truncate text-sm">{field.label}</span>
                    <span className="block text-xs text-muted-foreground">{fieldKindLabel(field.kind)}</span>
                  </span>
                  <Button
                    type="button"
                    size="xs"
                    variant="ghost"
                    disabled={!props.canManage || restoring !== null}
                    onClick={() => props.onEdit(field)}
                  >
                    {tr("Editar")}
                  </Button>
                  <Button
                    type="button"
                    size="xs"
                    variant="outline"
                    disabled={!props.canManage || restoring !== null}
                    onClick={() => void restore(field)}
                  >
                    {restoring === field.id && <Spinner className="size-3" />}
                    {tr("Restaurar")}
                  </Button>
                </li>
              );
            })}
          </ul>
        )}
      </SheetContent>
    </Sheet>
  );
}
