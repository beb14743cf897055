/** The parts of a contextmenu event the skip rule reads. */
export interface ContextMenuEventLike {
  defaultPrevented: boolean;
  shiftKey: boolean;
  target: EventTarget | null;
}

const BROWSER_MENU_AREAS = [
  '[data-native-context-menu="true"]',
  '[data-vindra-context-menu="own"]',
  "input",
  "textarea",
  "select",
  '[role="dialog"]',
  '[role="alertdialog"]',
].join(",");

function targetElement(target: EventTarget | null): Element | null {
  if (typeof Node === "undefined" || !(target instanceof Node)) return null;
  if (target.nodeType === Node.ELEMENT_NODE) return target as Element;
  if (target.nodeType === Node.TEXT_NODE) return target.parentElement;
  return null;
}

/** The nearest element that says whether its content is editable decides. */
function insideEditableText(element: Element): boolean {
  const host = element.closest("[contenteditable]");
  return host !== null && host.getAttribute("contenteditable") !== "false";
}

/** Whether a right click belongs to the browser's own menu rather than the service's. */
export function leavesToBrowser(event: ContextMenuEventLike, allowEditable = false): boolean {
  if (event.defaultPrevented || event.shiftKey) return true;
  const element = targetElement(event.target);
  if (!element) return false;
  if (element.closest(BROWSER_MENU_AREAS)) return true;
  return !allowEditable && insideEditableText(element);
}
