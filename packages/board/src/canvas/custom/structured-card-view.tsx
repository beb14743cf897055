import {
  isInlineImageIcon,
  parseStructuredCardPayload,
  structuredCardLook,
  structuredCardSummary,
  structuredCardTitle,
  type StructuredCardPayload,
} from "../../custom/structured-card.ts";
import { isSafeRelativePath } from "../../custom/text.ts";
import { useMemo } from "react";
import { useBoardMessages, type ElementViewProps } from "../context.tsx";
import { EditButton } from "./edit-button.tsx";
import "./custom.css";

/** Where relative icon paths of descriptors are looked up: one folder of the application's own origin. */
export const STRUCTURED_CARD_ICON_BASE = "/board-icons/";

/**
 * The image source of a descriptor's icon, or null: an inline image as it is, a safe relative path resolved
 * below the fixed icon folder of this origin. Icons are only ever image sources, never markup.
 */
export function structuredCardIconSource(icon: unknown, origin = globalThis.location?.origin): string | null {
  if (typeof icon !== "string") return null;
  const text = icon.trim();
  if (/^data:/i.test(text)) return isInlineImageIcon(text) ? text : null;
  if (!isSafeRelativePath(text) || !origin || origin === "null") return null;
  try {
    const base = new URL(STRUCTURED_CARD_ICON_BASE, origin);
    const url = new URL(text, base);
    return url.origin === base.origin && url.pathname.startsWith(base.pathname) ? url.href : null;
  } catch {
    return null;
  }
}

function readPayload(data: unknown): StructuredCardPayload | null {
  try {
    return parseStructuredCardPayload(data);
  } catch {
    return null;
  }
}

/** A structured card on the canvas: badge, title and summary; editing goes through the host's dialog. */
export function StructuredCardView({ element, readOnly, darkCanvas, onEditRequest }: ElementViewProps) {
  const messages = useBoardMessages();
  // Parsing checks the whole descriptor; the data object only changes when the card is edited.
  const payload = useMemo(() => readPayload(element.data), [element.data]);
  const font = { fontFamily: element.style.fontFamily };
  const edit = onEditRequest ? (
    <EditButton
      readOnly={readOnly}
      label={readOnly ? messages.viewDetails : messages.editProperties}
      onEditRequest={onEditRequest}
    />
  ) : null;
  if (payload === null) {
    return (
      <div className="vb-x-card vb-x-sc" data-tone="slate" data-shape="soft" data-dark={darkCanvas || undefined} style={font}>
        <div className="vb-x-head">
          <span className="vb-x-badge">?</span>
          <span className="vb-x-title">{element.label || messages.structuredCardTitle}</span>
          {edit}
        </div>
        <div className="vb-x-muted">{messages.preservedData}</div>
      </div>
    );
  }
  const { descriptor, values } = payload;
  const look = structuredCardLook(typeof descriptor.id === "string" ? descriptor.id : "");
  if (descriptor.formatVersion > 1) {
    const name = typeof descriptor.name === "string" ? descriptor.name : "";
    const initial = (name || element.label).trim().charAt(0).toUpperCase() || "?";
    return (
      <div
        className="vb-x-card vb-x-sc"
        data-tone={look.tone}
        data-shape={look.shape}
        data-dark={darkCanvas || undefined}
        style={font}
      >
        <div className="vb-x-head">
          <span className="vb-x-badge">{initial}</span>
          <span className="vb-x-title">{element.label || name || messages.structuredCardTitle}</span>
          {edit}
        </div>
        <div className="vb-x-muted">
          {name || messages.structuredCardTitle} · v{descriptor.formatVersion}
        </div>
      </div>
    );
  }
  const title = structuredCardTitle(descriptor, values, element.label);
  const summary = structuredCardSummary(descriptor, values);
  const layout = descriptor.presentation === "card" ? "card" : "node";
  const icon = structuredCardIconSource(descriptor.icon);
  const badge = icon ? (
    <img className="vb-x-icon" src={icon} alt="" draggable={false} />
  ) : (
    title.trim().charAt(0).toUpperCase() || "?"
  );
  return (
    <div
      className="vb-x-card vb-x-sc"
      data-layout={layout}
      data-tone={look.tone}
      data-shape={look.shape}
      data-dark={darkCanvas || undefined}
      style={font}
    >
      <div className="vb-x-head">
        <span className="vb-x-badge">{badge}</span>
        <div className="vb-x-heading">
          <span className="vb-x-title">{title}</span>
          {layout === "card" && descriptor.name !== title ? <span className="vb-x-muted">{descriptor.name}</span> : null}
        </div>
        {edit}
      </div>
      {summary.length === 0 ? (
        <div className="vb-x-muted">{messages.noDataYet}</div>
      ) : layout === "card" ? (
        <dl className="vb-x-fields">
          {summary.map((entry) => (
            <div key={entry.field.id} className="vb-x-field">
              <dt>{entry.field.label}</dt>
              <dd title={entry.text}>{entry.text}</dd>
            </div>
          ))}
        </dl>
      ) : (
        <div className="vb-x-line">
          {summary.map((entry, at) => (
            <span key={entry.field.id} title={entry.field.label}>
              {at > 0 ? " · " : ""}
              {entry.text}
            </span>
          ))}
        </div>
      )}
    </div>
  );
}
