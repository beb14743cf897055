import {
  parseUmlClass,
  umlAttributeText,
  umlDefaultDisplayName,
  umlMethodText,
  umlStereotypeMarker,
  type UmlClassData,
} from "../../custom/uml-class.ts";
import type { ElementViewProps } from "../context.tsx";
import { EditButton } from "./edit-button.tsx";
import { untranslated, type BoardTranslate } from "./translate.ts";
import "./custom.css";

export interface TranslatedViewProps extends ElementViewProps {
  translate?: BoardTranslate;
  locale?: string;
}

const TONES = { class: "violet", interface: "emerald", enum: "amber", abstract: "blue" } as const;

function readClass(data: unknown): UmlClassData | null {
  try {
    return parseUmlClass(data);
  } catch {
    return null;
  }
}

/** A UML class on the canvas: stereotype, name and the attribute and method compartments. */
export function UmlClassView({ element, readOnly, darkCanvas, onEditRequest, translate = untranslated }: TranslatedViewProps) {
  const tr = translate;
  const font = { fontFamily: element.style.fontFamily };
  const edit = onEditRequest ? (
    <EditButton readOnly={readOnly} label={tr(readOnly ? "Ver detalhes" : "Editar propriedades")} onEditRequest={onEditRequest} />
  ) : null;
  const data = readClass(element.data);
  if (data === null) {
    return (
      <div className="vb-x-card vb-x-uml" data-tone="slate" data-dark={darkCanvas || undefined} style={font}>
        <div className="vb-x-head">
          <span className="vb-x-title">{element.label || tr("Classe UML")}</span>
          {edit}
        </div>
        <div className="vb-x-muted">{tr("Dados preservados")}</div>
      </div>
    );
  }
  const marker = umlStereotypeMarker(data.stereotype);
  const name = data.name || tr(umlDefaultDisplayName(data.stereotype));
  return (
    <div
      className="vb-x-card vb-x-uml"
      role="group"
      aria-label={tr("{{value1}}: {{value2}}", { value1: marker || tr("Classe"), value2: name })}
      data-tone={TONES[data.stereotype]}
      data-stereotype={data.stereotype}
      data-dark={darkCanvas || undefined}
      style={font}
    >
      <div className="vb-x-uml-head">
        {marker ? <span className="vb-x-marker">{marker}</span> : null}
        <span className="vb-x-title" style={data.stereotype === "abstract" ? { fontStyle: "italic" } : undefined}>
          {name}
        </span>
        {edit}
      </div>
      <ul className="vb-x-compartment" aria-label={tr("Atributos")}>
        {data.attributes.map((attribute) => (
          <li key={attribute.id}>{umlAttributeText(attribute)}</li>
        ))}
      </ul>
      <ul className="vb-x-compartment" aria-label={tr("Métodos")}>
        {data.methods.map((method) => (
          <li key={method.id}>{umlMethodText(method)}</li>
        ))}
      </ul>
    </div>
  );
}
