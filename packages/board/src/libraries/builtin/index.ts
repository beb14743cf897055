import type { LibraryManifest } from "../types.ts";
import { FLOW_LIBRARY } from "./flow.ts";
import { INFRASTRUCTURE_LIBRARY } from "./infrastructure.ts";
import { UML_LIBRARY } from "./uml.ts";

/** The libraries every board has, in this order. */
export const BUILT_IN_LIBRARIES: readonly LibraryManifest[] = Object.freeze([FLOW_LIBRARY, UML_LIBRARY, INFRASTRUCTURE_LIBRARY]);

export const BUILT_IN_LIBRARY_IDS: readonly string[] = BUILT_IN_LIBRARIES.map((library) => library.id);
