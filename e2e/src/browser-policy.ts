// The content-security policy the program serves its pages with, for pages a test serves itself: the
// development service composes it for the pages it serves.
import { inlineScriptHashes, pagePolicy } from "../../devservice/src/web-client.js";

export { inlineScriptHashes };

/**
 * The manifest's directives with the workspace service and the identity provider at `serviceOrigin`, and
 * scripts from the page's own origin plus the page's inline scripts, as the program builds it.
 */
export const contentSecurityPolicy = (serviceOrigin: string, html: string): string => pagePolicy(serviceOrigin, html);
