import { useQuery } from "@tanstack/react-query";
import { useId, useLayoutEffect, useRef, useState, type KeyboardEvent, type RefObject } from "react";
import { COMMENT_BODY_LIMITS, cn, membersQuery, useTranslate } from "../outside";
import { mentionCandidates } from "../editor/mention";
import { insertMention, mentionAtCaret, roleName } from "./rules";

export interface CommentMentionFieldProps {
  workspaceId: string;
  value: string;
  onChange: (value: string) => void;
  placeholder: string;
  label: string;
  rows: number;
  fieldRef?: RefObject<HTMLTextAreaElement | null>;
  /** Keys the candidate list leaves alone. */
  onKeyDown?: (event: KeyboardEvent<HTMLTextAreaElement>) => void;
  /** Defaults to a comment's limit. */
  maxLength?: number;
  /** Classes laid over the text area's own. */
  fieldClassName?: string;
  /**
   * The people's list over what follows the field (in a card, whose size is fixed), rather than in the flow
   * under it, pushing the buttons below it down (in a panel, where it must not cover them).
   */
  listOver?: boolean;
}

/** A comment's text area that offers the workspace's people while "@name" is typed and writes their tokens. */
export function CommentMentionField({
  workspaceId,
  value,
  onChange,
  placeholder,
  label,
  rows,
  fieldRef,
  onKeyDown,
  maxLength = COMMENT_BODY_LIMITS.max,
  fieldClassName,
  listOver = false,
}: CommentMentionFieldProps) {
  const tr = useTranslate();
  const listId = useId();
  const own = useRef<HTMLTextAreaElement>(null);
  const field = fieldRef ?? own;
  const members = useQuery(membersQuery(workspaceId));
  const [caret, setCaret] = useState(0);
  const [active, setActive] = useState(0);
  // The list stays hidden for the text it was dismissed at; any edit brings it back.
  const [dismissedAt, setDismissedAt] = useState<string | null>(null);
  const pendingCaret = useRef<number | null>(null);

  const typing = mentionAtCaret(value, caret);
  const candidates = typing === null ? [] : mentionCandidates(members.data ?? [], typing.query);
  const open = typing !== null && candidates.length > 0 && dismissedAt !== value;
  const index = Math.min(active, Math.max(0, candidates.length - 1));

  useLayoutEffect(() => {
    const at = pendingCaret.current;
    if (at === null || !field.current) return;
    pendingCaret.current = null;
    field.current.focus();
    field.current.setSelectionRange(at, at);
  });

  const track = (element: HTMLTextAreaElement) => setCaret(element.selectionStart ?? element.value.length);

  const choose = (person: { displayName: string; userId: string }) => {
    const next = insertMention(value, caret, person);
    pendingCaret.current = next.caret;
    setCaret(next.caret);
    setActive(0);
    onChange(next.text.slice(0, maxLength));
  };

  const keyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    // The page editor's shortcuts never see what is typed here.
    event.stopPropagation();
    if (open && !event.nativeEvent.isComposing) {
      const count = candidates.length;
      if (event.key === "ArrowDown" || event.key === "ArrowUp") {
        event.preventDefault();
        setActive((index + (event.key === "ArrowDown" ? 1 : count - 1)) % count);
        return;
      }
      if (event.key === "Enter" || event.key === "Tab") {
        event.preventDefault();
        choose(candidates[index]!);
        return;
      }
      if (event.key === "Escape") {
        event.preventDefault();
        setDismissedAt(value);
        return;
      }
    }
    onKeyDown?.(event);
  };

  return (
    <div className="relative">
      <textarea
        ref={field}
        value={value}
        rows={rows}
        maxLength={maxLength}
        placeholder={placeholder}
        aria-label={label}
        aria-autocomplete="list"
        aria-controls={open ? listId : undefined}
        aria-activedescendant={open ? `${listId}-${index}` : undefined}
        className={cn(
          "w-full resize-y rounded-md border border-input bg-transparent px-2.5 py-2 text-sm outline-none placeholder:text-muted-foreground focus-visible:border-ring focus-visible:ring-2 focus-visible:ring-ring/40",
          fieldClassName,
        )}
        onChange={(event) => {
          setActive(0);
          setDismissedAt(null);
          track(event.currentTarget);
          onChange(event.currentTarget.value);
        }}
        onSelect={(event) => track(event.currentTarget)}
        onClick={(event) => track(event.currentTarget)}
        onKeyDown={keyDown}
      />
      {open && (
        <div
          id={listId}
          role="listbox"
          aria-label={tr("Mencionar pessoa")}
          data-comment-mentions=""
          className={cn(
            "mt-1 max-h-[180px] overflow-y-auto rounded-md border bg-popover p-1 text-popover-foreground shadow-md",
            listOver && "absolute inset-x-0 top-full z-20",
          )}
          onMouseDown={(event) => event.preventDefault()}
        >
          {candidates.map((member, at) => (
            <div
              key={member.userId}
              id={`${listId}-${at}`}
              role="option"
              aria-selected={at === index}
              className={cn("flex cursor-pointer justify-between gap-2 rounded px-2 py-1.5 text-sm", at === index && "bg-accent")}
              onClick={() => choose(member)}
            >
              <span className="truncate">{member.displayName}</span>
              <span className="text-xs text-muted-foreground">{roleName(member.role)}</span>
            </div>
          ))}
        </div>
      )}
    </div>
  );
}
