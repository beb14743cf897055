export * from "./assets";
export * from "./assistant";
export * from "./board";
export * from "./collaboration";
export * from "./frames";
export * from "./collections";
export * from "./libraries";
export * from "./page";
