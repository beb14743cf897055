// The presentation overlay: leave, the previous and next sections, and the section picker with its order.
import { useEffect, useRef, useSyncExternalStore, type RefObject } from "react";
import { useBoard, useBoardMessages } from "../context.tsx";
import { Icon } from "./icons.tsx";
import type { Presentation } from "../../presentation/session.ts";
import { framesInPresentationOrder } from "../../scene/sections.ts";
import type { FrameElement } from "../../scene/types.ts";
import "./presentation.css";

export interface PresentationControlsProps {
  presentation: Presentation;
  /** The board's content may change: the picker offers reordering. */
  canReorder: boolean;
}

export default function PresentationControls({ presentation, canReorder }: PresentationControlsProps) {
  const board = useBoard();
  const messages = useBoardMessages();
  const state = useSyncExternalStore(presentation.subscribe, presentation.getSnapshot, presentation.getSnapshot);
  const titleRef = useRef<HTMLButtonElement>(null);
  const frames = framesInPresentationOrder(board.scene.elements);
  const index = state ? frames.findIndex((frame) => frame.id === state.frameId) : -1;
  const current = frames[index];
  if (!state || !current) return null;
  const labelOf = (frame: FrameElement) => frame.label || messages.defaultSectionTitle;
  const progress = messages.slideProgress(index + 1, frames.length);
  const closePicker = (refocus: boolean) => {
    presentation.setPickerOpen(false);
    if (refocus) titleRef.current?.focus();
  };

  return (
    <div className="vb-presentation" role="region" aria-label={messages.presentationAriaLabel}>
      <button type="button" className="vb-bar-button vb-labelled vb-presentation-exit" onClick={() => presentation.exit()}>
        <Icon name="close" />
        <span>{messages.exitPresentation}</span>
      </button>
      <div className="vb-presentation-bar">
        {state.pickerOpen ? (
          <SectionPicker
            frames={frames}
            currentIndex={index}
            canReorder={canReorder}
            labelOf={labelOf}
            onChoose={(id) => {
              presentation.show(id);
              titleRef.current?.focus();
            }}
            onClose={closePicker}
            anchor={titleRef}
          />
        ) : null}
        <button
          type="button"
          className="vb-bar-button"
          aria-label={messages.previousSection}
          disabled={index === 0}
          onClick={() => presentation.step(-1)}
        >
          <Icon name="back" />
        </button>
        <button
          ref={titleRef}
          type="button"
          className="vb-presentation-title"
          aria-label={`${messages.selectSection}: ${labelOf(current)} (${progress})`}
          aria-haspopup="dialog"
          aria-expanded={state.pickerOpen}
          onClick={() => presentation.setPickerOpen(!state.pickerOpen)}
        >
          <strong>{labelOf(current)}</strong>
          <span>{progress}</span>
        </button>
        <button
          type="button"
          className="vb-bar-button"
          aria-label={messages.nextSection}
          disabled={index === frames.length - 1}
          onClick={() => presentation.step(1)}
        >
          <Icon name="chevron" />
        </button>
      </div>
    </div>
  );
}

interface SectionPickerProps {
  frames: readonly FrameElement[];
  currentIndex: number;
  canReorder: boolean;
  labelOf: (frame: FrameElement) => string;
  onChoose: (frameId: string) => void;
  onClose: (refocus: boolean) => void;
  anchor: RefObject<HTMLButtonElement | null>;
}

function SectionPicker(props: SectionPickerProps) {
  const board = useBoard();
  const messages = useBoardMessages();
  const ref = useRef<HTMLDivElement>(null);
  const { onClose, anchor } = props;
  const reorder = props.canReorder && props.frames.length >= 2;
  const ordered = props.frames.some((frame) => frame.presentationOrder !== undefined);

  useEffect(() => {
    ref.current?.querySelector<HTMLElement>("[aria-current='step']")?.focus({ preventScroll: true });
  }, []);

  useEffect(() => {
    const press = (event: PointerEvent) => {
      const target = event.target instanceof Node ? event.target : null;
      if (target && !ref.current?.contains(target) && !anchor.current?.contains(target)) onClose(false);
    };
    const key = (event: KeyboardEvent) => {
      if (event.key !== "Escape") return;
      event.preventDefault();
      event.stopPropagation();
      onClose(true);
    };
    window.addEventListener("pointerdown", press, true);
    window.addEventListener("keydown", key, true);
    return () => {
      window.removeEventListener("pointerdown", press, true);
      window.removeEventListener("keydown", key, true);
    };
  }, [onClose, anchor]);

  return (
    <div
      ref={ref}
      className="vb-presentation-picker"
      role="dialog"
      aria-label={messages.presentationSections}
      data-presentation-picker=""
    >
      <strong>{messages.presentationSections}</strong>
      <ol>
        {props.frames.map((frame, i) => {
          const label = props.labelOf(frame);
          return (
            <li key={frame.id}>
              <button
                type="button"
                className="vb-menu-item vb-presentation-entry"
                aria-current={i === props.currentIndex ? "step" : undefined}
                onClick={() => props.onChoose(frame.id)}
              >
                <span className="vb-presentation-number">{i + 1}</span>
                <span>{label}</span>
              </button>
              {reorder ? (
                <>
                  <button
                    type="button"
                    className="vb-bar-button"
                    aria-label={messages.moveSectionEarlier(label)}
                    disabled={i === 0}
                    onClick={() => board.setFramePresentationOrder(frame.id, i - 1)}
                  >
                    <Icon name="up" size={16} />
                  </button>
                  <button
                    type="button"
                    className="vb-bar-button"
                    aria-label={messages.moveSectionLater(label)}
                    disabled={i === props.frames.length - 1}
                    onClick={() => board.setFramePresentationOrder(frame.id, i + 1)}
                  >
                    <Icon name="down" size={16} />
                  </button>
                </>
              ) : null}
            </li>
          );
        })}
      </ol>
      {ordered && props.canReorder ? (
        <button type="button" className="vb-menu-item" onClick={() => board.resetPresentationOrder()}>
          {messages.resetSectionOrder}
        </button>
      ) : null}
    </div>
  );
}
