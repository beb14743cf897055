import type { CardElement, ElementPatch } from "@vindra/board";
import type { KeyboardEvent } from "react";
import { mentionSegments, useTranslate } from "../outside";
import { MentionTextArea } from "./mention-text-area";

export interface BoardCardBodyProps {
  element: CardElement;
  update: (patch: ElementPatch) => void;
  readOnly: boolean;
  /** Without it the card is shown as text, since mentions need the workspace's people. */
  workspaceId?: string;
}

const TITLE_MAX = 200;
const BODY_MAX = 4000;

function MentionText({ text }: { text: string }) {
  return (
    <>
      {mentionSegments(text).map((segment, at) =>
        segment.kind === "text" ? (
          <span key={at}>{segment.text}</span>
        ) : (
          <span key={at} className="font-medium text-primary" title={segment.displayName}>
            @{segment.displayName}
          </span>
        ),
      )}
    </>
  );
}

/** The board's built-in card: a one-line title and a description, both with mentions. */
export function BoardCardBody({ element, update, readOnly, workspaceId }: BoardCardBodyProps) {
  const tr = useTranslate();
  if (readOnly || workspaceId === undefined || workspaceId === "") {
    return (
      <div className="flex h-full flex-col gap-1 overflow-hidden p-3 text-sm" data-board-card-body="">
        <div className="font-semibold" role="heading" aria-level={3} aria-label={tr("Título do cartão")}>
          {element.title ? <MentionText text={element.title} /> : tr("Sem título")}
        </div>
        <div className="whitespace-pre-wrap text-muted-foreground" aria-label={tr("Descrição do cartão")}>
          {element.body ? <MentionText text={element.body} /> : tr("Sem descrição")}
        </div>
      </div>
    );
  }
  const leave = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    event.stopPropagation();
    if (event.key === "Enter" || event.key === "Escape") {
      event.preventDefault();
      event.currentTarget.blur();
    }
  };
  return (
    <div className="flex h-full flex-col gap-1 overflow-hidden p-2" data-board-card-body="">
      <textarea
        className="nodrag w-full resize-none rounded-md border border-transparent bg-transparent px-1.5 py-1 text-sm font-semibold outline-none placeholder:text-muted-foreground focus-visible:border-ring"
        rows={2}
        maxLength={TITLE_MAX}
        value={element.title}
        aria-label={tr("Título do cartão")}
        placeholder={tr("Título — use @ para mencionar")}
        onChange={(event) => update({ title: event.currentTarget.value.replace(/\r?\n|\r/g, " ") })}
        onKeyDown={leave}
      />
      <MentionTextArea
        workspaceId={workspaceId}
        value={element.body}
        onChange={(body) => update({ body })}
        placeholder={tr("Adicione uma descrição… — use @ para mencionar")}
        ariaLabel={tr("Descrição do cartão")}
        rows={4}
        maxLength={BODY_MAX}
      />
    </div>
  );
}
