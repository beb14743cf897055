import { EyeIcon, PencilIcon } from "./icons.tsx";
import { keepFromDrag } from "./translate.ts";

/** The small button of a custom card that asks the host to open its editor (or its details, when read-only). */
export function EditButton(props: { readOnly: boolean; label: string; onEditRequest: () => void }) {
  return (
    <button
      type="button"
      className="vb-x-edit nodrag nopan"
      aria-label={props.label}
      title={props.label}
      onPointerDown={keepFromDrag}
      onMouseDown={keepFromDrag}
      onClick={(event) => {
        event.stopPropagation();
        props.onEditRequest();
      }}
    >
      {props.readOnly ? <EyeIcon /> : <PencilIcon />}
    </button>
  );
}
