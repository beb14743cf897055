// The wire contract is the web client's own: the service checks every input with the same schemas.
export * from "@vindra/contract";
export * from "@vindra/contract/content";
