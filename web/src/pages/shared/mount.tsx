import { StrictMode, type ReactNode } from "react";
import { createRoot } from "react-dom/client";
import "../../styles/app.css";

/** Renders a page's tree, in strict mode, into the page's one "root" element. */
export function mountPage(tree: ReactNode): void {
  const element = document.getElementById("root");
  if (!element) throw new Error('The page has no element with id "root".');
  createRoot(element).render(<StrictMode>{tree}</StrictMode>);
}
