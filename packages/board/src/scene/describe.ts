import { shapeName } from "../shapes/catalogue.ts";
import { defaultElementTypeRegistry, type ElementTypeRegistry } from "./registry.ts";
import type { BoardElement } from "./types.ts";

const PLAIN_SHAPE_NAMES = { rectangle: "Retângulo", ellipse: "Elipse", diamond: "Losango" } as const;

const excerpt = (text: string): string => Array.from(text.trim()).slice(0, 80).join("");

/** The element's pt-BR accessible name, as the canvas nodes and the outline show it. */
export function describeElement<View>(
  element: BoardElement,
  registry: ElementTypeRegistry<View> = defaultElementTypeRegistry as ElementTypeRegistry<View>,
): string {
  switch (element.type) {
    case "text": {
      const text = excerpt(element.text);
      return text ? `Texto: ${text}` : "Texto vazio";
    }
    case "note": {
      const text = excerpt(element.text);
      return text ? `Nota: ${text}` : "Nota vazia";
    }
    case "card":
      return `Cartão: ${element.title || "sem título"}`;
    case "image":
      return element.alt ? `Imagem: ${element.alt}` : "Imagem";
    case "pen":
      return "Desenho livre";
    case "frame":
      return element.label ? `Seção: ${element.label}` : "Seção";
    case "mindmap":
      return element.data.root.text ? `Mapa mental: ${element.data.root.text}` : "Mapa mental";
    case "custom": {
      const name = registry.get(element.customType)?.name ?? element.customType;
      return element.label ? `${name}: ${element.label}` : `${name} (tipo externo)`;
    }
    case "rectangle":
    case "ellipse":
    case "diamond": {
      const name = (element.shape && shapeName(element.shape)) || PLAIN_SHAPE_NAMES[element.type];
      return element.label ? `${element.label}, ${name}` : name;
    }
  }
}
