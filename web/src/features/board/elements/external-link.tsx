import { normaliseExternalUrl } from "@vindra/board";
import type { AnchorHTMLAttributes, MouseEvent } from "react";

/* Opening links that come from cards, libraries and peers: checked again at the moment they are drawn and opened. */

export const EXTERNAL_LINK_REL = "noopener noreferrer";

/**
 * Opens a stored address in a new browsing context without opener or referrer; in the desktop program the
 * shell hands such a request to the system browser. Answers whether the address was accepted.
 */
export function openExternalLink(url: string): boolean {
  const href = normaliseExternalUrl(url);
  if (href === null) return false;
  window.open(href, "_blank", "noopener,noreferrer");
  return true;
}

type ExternalAnchorProps = Omit<AnchorHTMLAttributes<HTMLAnchorElement>, "href" | "target" | "rel"> & { url: string };

/**
 * A link to an outside address, drawn only when the address normalises; the click checks it again, since the
 * element may have changed under it.
 */
export function ExternalAnchor({ url, onClick, onPointerDown, children, ...props }: ExternalAnchorProps) {
  const href = normaliseExternalUrl(url);
  if (href === null) return null;
  const click = (event: MouseEvent<HTMLAnchorElement>) => {
    onClick?.(event);
    if (normaliseExternalUrl(event.currentTarget.href) === null) event.preventDefault();
  };
  return (
    <a
      {...props}
      href={href}
      target="_blank"
      rel={EXTERNAL_LINK_REL}
      className={["nodrag", props.className].filter(Boolean).join(" ")}
      onClick={click}
      onPointerDown={(event) => {
        // Opening a link never starts a drag of the card.
        event.stopPropagation();
        onPointerDown?.(event);
      }}
    >
      {children}
    </a>
  );
}
