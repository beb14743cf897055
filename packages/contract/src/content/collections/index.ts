export * from "./fields";
export * from "./formula";
export * from "./limits";
export * from "./records";
export * from "./views";
export * from "./values";
