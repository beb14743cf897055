import { PageDetails } from "../../model";
import { translate } from "../../outside";

/** Details that store their open state, with a toggle named for what it does. */
export const PageDetailsWithToggle = PageDetails.configure({
  persist: true,
  renderToggleButton: ({ element, isOpen }) => {
    const label = translate(isOpen ? "Recolher detalhes" : "Expandir detalhes");
    element.setAttribute("aria-label", label);
    element.title = label;
  },
});
