import { externalLinkParts, normaliseExternalUrl, parseExternalLink, type CustomElement, type ElementPatch } from "@vindra/board";
import { ExternalLinkIcon, GlobeIcon } from "lucide-react";
import { cn, useTranslate } from "../outside";
import { ExternalAnchor } from "./external-link";

export interface ExternalLinkCardProps {
  element: CustomElement;
  update?: (patch: ElementPatch) => void;
  readOnly: boolean;
}

const fieldClasses =
  "nodrag w-full min-w-0 rounded border border-transparent bg-transparent px-1 text-sm outline-none focus-visible:border-ring";

/** A link to an outside address: title and address edited in place, opened in a new tab. */
export function ExternalLinkCard({ element, update, readOnly }: ExternalLinkCardProps) {
  const tr = useTranslate();
  const { url } = parseExternalLink(element.data);
  const parts = externalLinkParts(element.label, url);
  const invalid = url !== "" && parts.href === null;
  const editable = !readOnly && update !== undefined;
  const setUrl = (next: string) => update?.({ data: { ...element.data, url: next } });
  return (
    <div
      className={cn(
        "flex h-full items-center gap-2 rounded-[10px] border bg-background px-3 py-2",
        invalid && "border-destructive",
      )}
      data-external-link=""
      data-invalid={invalid || undefined}
    >
      <GlobeIcon role="img" aria-label={tr("Link externo")} className="size-4 shrink-0 text-muted-foreground" />
      <div className="flex min-w-0 flex-1 flex-col">
        <input
          className={cn(fieldClasses, "font-semibold")}
          value={element.label}
          aria-label={tr("Título do link externo")}
          placeholder={parts.host || tr("Título do link")}
          maxLength={200}
          readOnly={!editable}
          onChange={(event) => update?.({ label: event.currentTarget.value })}
          onKeyDown={(event) => {
            event.stopPropagation();
            if (event.key === "Escape") event.currentTarget.blur();
          }}
        />
        <input
          className={cn(fieldClasses, "text-xs text-muted-foreground")}
          value={url}
          type="url"
          inputMode="url"
          spellCheck={false}
          aria-label={tr("URL do link externo")}
          aria-invalid={invalid || undefined}
          placeholder="https://..."
          maxLength={2048}
          readOnly={!editable}
          onChange={(event) => setUrl(event.currentTarget.value)}
          onBlur={(event) => {
            const normalised = normaliseExternalUrl(event.currentTarget.value);
            if (editable && normalised !== null && normalised !== event.currentTarget.value) setUrl(normalised);
          }}
          onKeyDown={(event) => {
            event.stopPropagation();
            if (event.key === "Escape") event.currentTarget.blur();
          }}
        />
      </div>
      {parts.href !== null ? (
        <ExternalAnchor
          url={parts.href}
          aria-label={tr("Abrir {{value1}} em nova guia", { value1: parts.title })}
          className="inline-flex size-7 shrink-0 items-center justify-center rounded hover:bg-accent"
        >
          <ExternalLinkIcon aria-hidden className="size-4" />
        </ExternalAnchor>
      ) : (
        <button
          type="button"
          disabled
          aria-label={tr("Adicione uma URL válida para abrir o link")}
          title={tr("Adicione uma URL http(s) válida")}
          className="inline-flex size-7 shrink-0 items-center justify-center rounded opacity-50"
        >
          <ExternalLinkIcon aria-hidden className="size-4" />
        </button>
      )}
    </div>
  );
}
