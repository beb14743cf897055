/*
 * The languages, the lookup and the source-text catalogs without any key catalog: for a page that brings its
 * own few keys (a sticky note) and must not load the rest.
 */
export * from "./locales";
export * from "./lookup";
export * from "./source-store";
