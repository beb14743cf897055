import { createUmlClassElement, defaultUmlClass, type UmlStereotype } from "../../custom/uml-class.ts";
import { defaultElementStyle } from "../../scene/style.ts";
import type { NoteElement } from "../../scene/types.ts";
import type { LibraryItem, LibraryManifest } from "../types.ts";
import { connector, fragmentItem, shapeElement, shapeItems, type Role } from "./factory.ts";

/* The UML library: classes, structure and behaviour shapes, sequence pieces, a note and two model diagrams. */

const ROLES = {
  structure: { fill: "#f7f4ff", stroke: "#5b46c4" },
  behavior: { fill: "#eef7f2", stroke: "#2f6b45" },
  lifecycle: { fill: "#f5f5f7", stroke: "#4d4a57" },
} satisfies Record<string, Role>;

const INK = "#3f3a4c";
const shape = shapeItems({ borderRadius: 0, fontSize: 14 });

const umlClass = (id: string, name: string, stereotype: UmlStereotype, x = 0, y = 0, size: [number, number] = [250, 172]) =>
  createUmlClassElement(defaultUmlClass(name, stereotype), {
    id,
    x,
    y,
    width: size[0],
    height: size[1],
    style: { fill: ROLES.structure.fill, stroke: ROLES.structure.stroke },
  });

const classItem = (id: UmlStereotype, title: string): LibraryItem =>
  fragmentItem(id, title, "Estrutura", [250, 172], [umlClass(`${id}-shape`, title, id)]);

function note(): LibraryItem {
  const element: NoteElement = {
    id: "uml-note",
    x: 0,
    y: 0,
    width: 190,
    height: 100,
    rotation: 0,
    zIndex: 1,
    locked: false,
    style: defaultElementStyle({ fill: "#fff8d9", stroke: "#8a6a1f", borderRadius: 2, strokeWidth: 1, fontSize: 14 }),
    type: "note",
    text: "Nota",
  };
  return fragmentItem("note", "Nota", "Anotações", [190, 100], [element]);
}

function sequence(): LibraryItem {
  const style = defaultElementStyle({ ...ROLES.lifecycle, borderRadius: 0, textAlign: "center", fontSize: 14 });
  const elements = [
    shapeElement({ id: "sequence-client", x: 0, y: 0, width: 150, height: 240, shape: "uml-lifeline", label: "Cliente", style }),
    shapeElement({
      id: "sequence-server",
      x: 330,
      y: 0,
      width: 150,
      height: 240,
      shape: "uml-lifeline",
      label: "Servidor",
      zIndex: 2,
      style,
    }),
    shapeElement({
      id: "sequence-activation",
      x: 396,
      y: 70,
      width: 18,
      height: 100,
      shape: "uml-activation",
      label: "",
      zIndex: 3,
      style,
    }),
  ];
  const edges = [
    connector({
      id: "sequence-message",
      source: "sequence-client",
      target: "sequence-activation",
      sourceHandle: "right",
      targetHandle: "left",
      label: "mensagem",
      curve: "straight",
      zIndex: 1,
    }),
  ];
  return fragmentItem("sequence", "Sequência simples", "Modelos", [480, 240], elements, edges);
}

function classDiagram(): LibraryItem {
  const elements = [
    umlClass("class-diagram-client", "Cliente", "class", 0, 0, [250, 190]),
    { ...umlClass("class-diagram-order", "Pedido", "class", 370, 0, [250, 190]), zIndex: 2 },
  ];
  const edges = [
    connector({
      id: "class-diagram-link",
      source: "class-diagram-client",
      target: "class-diagram-order",
      sourceHandle: "right",
      targetHandle: "left",
      label: "1..*",
      curve: "straight",
      zIndex: 1,
    }),
  ];
  return fragmentItem("class-diagram", "Diagrama de classes", "Modelos", [620, 190], elements, edges);
}

const structure = { role: ROLES.structure, category: "Estrutura", style: { fontSize: 13 } };
const behaviour = { role: ROLES.behavior, category: "Comportamento" };
const filled = { fill: INK, stroke: INK };

export const UML_LIBRARY: LibraryManifest = {
  formatVersion: 1,
  id: "vindra.uml",
  version: "0.3.0",
  name: "UML",
  description: "Classes, casos de uso, estados, componentes, atores e sequência.",
  license: "Proprietary",
  compatibility: { board: ">=0.1 <1" },
  items: [
    classItem("class", "Classe"),
    classItem("interface", "Interface"),
    classItem("enum", "Enumeração"),
    classItem("abstract", "Classe abstrata"),
    shape({ id: "object", title: "Objeto", label: "objeto: Classe", size: [180, 90], shape: "uml-object", ...structure }),
    shape({ id: "package", title: "Pacote", size: [220, 140], shape: "uml-package", ...structure }),
    shape({ id: "component", title: "Componente", size: [200, 110], shape: "uml-component", ...structure }),
    shape({ id: "node", title: "Nó", size: [200, 120], shape: "uml-node", ...structure }),
    shape({ id: "artifact", title: "Artefato", size: [180, 110], shape: "uml-artifact", ...structure }),
    shape({ id: "use-case", title: "Caso de uso", size: [190, 96], shape: "uml-use-case", ...behaviour }),
    shape({
      id: "actor",
      title: "Ator",
      size: [100, 150],
      shape: "uml-actor",
      ...behaviour,
      style: { fill: "transparent", stroke: INK, fontSize: 12 },
    }),
    shape({
      id: "initial",
      title: "Estado inicial",
      label: "",
      size: [48, 48],
      shape: "uml-initial",
      ...behaviour,
      style: filled,
    }),
    shape({
      id: "final",
      title: "Estado final",
      label: "",
      size: [56, 56],
      shape: "uml-final",
      ...behaviour,
      style: { fill: "transparent", stroke: INK },
    }),
    shape({ id: "decision", title: "Decisão", size: [110, 90], shape: "decision", ...behaviour }),
    shape({ id: "fork", title: "Bifurcação", label: "", size: [180, 36], shape: "uml-fork", ...behaviour, style: filled }),
    shape({ id: "state", title: "Estado", size: [190, 90], shape: "uml-state", ...behaviour }),
    shape({
      id: "lifeline",
      title: "Linha de vida",
      label: "Participante",
      size: [150, 220],
      shape: "uml-lifeline",
      role: ROLES.lifecycle,
      category: "Sequência",
    }),
    shape({
      id: "activation",
      title: "Ativação",
      label: "",
      size: [18, 120],
      shape: "uml-activation",
      role: ROLES.lifecycle,
      category: "Sequência",
    }),
    note(),
    sequence(),
    classDiagram(),
  ],
};
