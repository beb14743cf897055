// The dialog of the custom element being edited, loaded the first time one opens.
import type { BoardHandle } from "@vindra/board";
import { lazy, Suspense, useState, type RefObject } from "react";
import { useTranslate } from "../../../i18n";
import { saveCustomEdit, type CustomEdit } from "./custom-edit";

const ServiceDialog = lazy(() =>
  import("../elements/dialogs/infrastructure-service-dialog").then((module) => ({ default: module.InfrastructureServiceDialog })),
);
const UmlDialog = lazy(() =>
  import("../elements/dialogs/uml-class-dialog").then((module) => ({ default: module.UmlClassDialog })),
);
const CardDialog = lazy(() =>
  import("../elements/dialogs/structured-card-dialog").then((module) => ({ default: module.StructuredCardDialog })),
);

export function CustomElementEditor({
  edit,
  handleRef,
  readOnly,
  onClose,
}: {
  edit: CustomEdit;
  handleRef: RefObject<BoardHandle | null>;
  readOnly: boolean;
  onClose: () => void;
}) {
  const tr = useTranslate();
  const [error, setError] = useState<string | null>(null);
  const onOpenChange = (open: boolean) => {
    if (!open) onClose();
  };
  const save = (edited: Parameters<typeof saveCustomEdit>[2]) => {
    const handle = handleRef.current;
    if (!handle || readOnly) return;
    const current = handle.getScene().elements.find((element) => element.id === edit.id);
    const result = saveCustomEdit(edit, current, edited);
    if ("error" in result) {
      setError(tr(result.error));
      return;
    }
    handle.updateElement(edit.id, result.patch);
    onClose();
  };
  return (
    <Suspense fallback={null}>
      {edit.kind === "service" && (
        <ServiceDialog open onOpenChange={onOpenChange} data={edit.data} readOnly={readOnly} errorText={error} onSave={save} />
      )}
      {edit.kind === "uml" && (
        <UmlDialog open onOpenChange={onOpenChange} data={edit.data} readOnly={readOnly} errorText={error} onSave={save} />
      )}
      {edit.kind === "card" && (
        <CardDialog
          open
          onOpenChange={onOpenChange}
          descriptor={edit.baseline.descriptor}
          title={tr(readOnly ? "Detalhes de {{value1}}" : "Editar {{value1}}", { value1: edit.baseline.descriptor.name })}
          description={tr(readOnly ? "Campos somente leitura." : "Atualize as propriedades deste card.")}
          initialValues={edit.baseline.values}
          readOnly={readOnly}
          mode="edit"
          errorText={error}
          onSave={save}
        />
      )}
    </Suspense>
  );
}
