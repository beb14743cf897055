// A mind map's data and its rules apart from the board's engine, so that a page's code does not carry the board's.
export * from "./types.ts";
export { defaultMindMap, normalizeMindMap, parseMindMap, serializeMindMap } from "./normalize.ts";
