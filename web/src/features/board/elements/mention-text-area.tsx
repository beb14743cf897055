import type { KeyboardEvent } from "react";
import { CommentMentionField } from "../outside";

export interface MentionTextAreaProps {
  workspaceId: string;
  value: string;
  onChange: (value: string) => void;
  placeholder?: string;
  ariaLabel: string;
  rows?: number;
  maxLength?: number;
  /** Keys the mention list leaves alone. */
  onKeyDown?: (event: KeyboardEvent<HTMLTextAreaElement>) => void;
}

/**
 * A text area on the board that offers the workspace's people while "@name" is typed and writes their tokens;
 * no key typed in it reaches the board's shortcuts.
 */
export function MentionTextArea({ ariaLabel, placeholder = "", rows = 3, maxLength = 4000, ...props }: MentionTextAreaProps) {
  return (
    <div className="nodrag [&_[role=option]>span:first-child]:font-semibold">
      <CommentMentionField
        {...props}
        label={ariaLabel}
        placeholder={placeholder}
        rows={rows}
        maxLength={maxLength}
        fieldClassName="resize-none border-transparent px-1.5 py-1 focus-visible:ring-0"
        listOver
      />
    </div>
  );
}
