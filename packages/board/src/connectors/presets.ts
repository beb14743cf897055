import { markerOf, type EdgeEndStyle, type MarkerId } from "./markers.ts";

export type EdgeStrokeStyle = "solid" | "dashed" | "dotted";

/** The part of an edge style a relationship preset sets; curve, colour and width are left alone. */
export interface RelationshipPatch {
  startMarker: boolean;
  endMarker: boolean;
  startMarkerType?: MarkerId;
  endMarkerType?: MarkerId;
  strokeStyle?: EdgeStrokeStyle;
}

export type RelationshipPresetId =
  "association" | "flow" | "inheritance" | "realization" | "composition" | "aggregation" | "dependency";

export interface RelationshipPreset {
  id: RelationshipPresetId;
  label: string;
  description: string;
  patch: RelationshipPatch;
}

export const RELATIONSHIP_PRESETS: readonly RelationshipPreset[] = [
  {
    id: "association",
    label: "Associação",
    description: "Linha sem pontas",
    patch: { startMarker: false, endMarker: false },
  },
  {
    id: "flow",
    label: "Fluxo",
    description: "Seta fechada no destino",
    patch: { startMarker: false, endMarker: true, endMarkerType: "arrow" },
  },
  {
    id: "inheritance",
    label: "Herança",
    description: "Triângulo vazio no destino",
    patch: { startMarker: false, endMarker: true, endMarkerType: "triangle", strokeStyle: "solid" },
  },
  {
    id: "realization",
    label: "Realização",
    description: "Triângulo vazio e linha tracejada",
    patch: { startMarker: false, endMarker: true, endMarkerType: "triangle", strokeStyle: "dashed" },
  },
  {
    id: "composition",
    label: "Composição",
    description: "Diamante cheio na origem",
    patch: { startMarker: true, startMarkerType: "filled-diamond", endMarker: false, strokeStyle: "solid" },
  },
  {
    id: "aggregation",
    label: "Agregação",
    description: "Diamante vazio na origem",
    patch: { startMarker: true, startMarkerType: "diamond", endMarker: false, strokeStyle: "solid" },
  },
  {
    id: "dependency",
    label: "Dependência",
    description: "Seta aberta e linha tracejada",
    patch: { startMarker: false, endMarker: true, endMarkerType: "open-arrow", strokeStyle: "dashed" },
  },
];

/** The first preset whose drawn markers and stroke style match the style's (no stroke style means solid). */
export function presetOf(style: EdgeEndStyle & { strokeStyle: EdgeStrokeStyle }): RelationshipPresetId | undefined {
  const start = markerOf(style, "start");
  const end = markerOf(style, "end");
  return RELATIONSHIP_PRESETS.find(
    ({ patch }) =>
      markerOf(patch, "start") === start &&
      markerOf(patch, "end") === end &&
      (patch.strokeStyle ?? "solid") === style.strokeStyle,
  )?.id;
}
