import { ConfirmDialog, useTranslate, type CollectionRecord } from "../outside";

/** Asks before a record leaves the active views for the collection's trash; nothing shows without a record. */
export function TrashRecordDialog({
  record,
  onCancel,
  onConfirm,
}: {
  record: CollectionRecord | null;
  onCancel: () => void;
  onConfirm: (record: CollectionRecord) => void;
}) {
  const tr = useTranslate();
  if (record === null) return null;
  return (
    <ConfirmDialog
      open
      destructive
      onOpenChange={(open) => !open && onCancel()}
      title={tr("Mover registro para a lixeira?")}
      description={`“${record.title || tr("Sem título")}” ${tr("sai das visões ativas e pode ser restaurado na lixeira da coleção.")}`}
      confirmLabel={tr("Mover para a lixeira")}
      onConfirm={() => onConfirm(record)}
    />
  );
}
