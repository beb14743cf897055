import { useEffect, useState } from "react";
import { isTypingTarget } from "./fields";

/** The host's own full screen: while on, the page stops scrolling and Escape outside a field ends it. */
export function useFullScreen(): [boolean, (on: boolean) => void] {
  const [on, setOn] = useState(false);
  useEffect(() => {
    if (!on) return;
    const body = document.body;
    const overflow = body.style.overflow;
    body.style.overflow = "hidden";
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== "Escape" || event.defaultPrevented) return;
      if (isTypingTarget(event.target)) return;
      setOn(false);
    };
    window.addEventListener("keydown", onKey);
    return () => {
      body.style.overflow = overflow;
      window.removeEventListener("keydown", onKey);
    };
  }, [on]);
  return [on, setOn];
}
