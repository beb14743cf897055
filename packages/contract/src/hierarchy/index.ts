export * from "./destinations";
export * from "./hierarchy";
export * from "./rows";
