import { ViewportPortal } from "@xyflow/react";
import type { SceneStore } from "../engine/store.ts";
import type { Point } from "../scene/types.ts";

/** Another participant of the board, as presence reports them. */
export interface BoardParticipant {
  id: string;
  name: string;
  color: string;
  selection?: readonly string[];
  cursor?: Point | null;
  /** The element they are typing in; it is not outlined. */
  editingId?: string | null;
}

/** Other participants' selections and cursors, drawn in board units inside the canvas's viewport. */
export function PresenceOverlay(props: { participants: readonly BoardParticipant[]; store: SceneStore }) {
  return (
    <ViewportPortal>
      <div className="vb-presence" aria-hidden="true">
        {props.participants.map((participant) => (
          <div key={participant.id} data-participant={participant.id}>
            {(participant.selection ?? []).map((id) => {
              if (id === participant.editingId) return null;
              const element = props.store.getElement(id);
              if (!element) return null;
              return (
                <div
                  key={id}
                  className="vb-presence-outline"
                  style={{
                    left: element.x - 4,
                    top: element.y - 4,
                    width: element.width + 8,
                    height: element.height + 8,
                    borderColor: participant.color,
                  }}
                >
                  <span className="vb-presence-tag" style={{ background: participant.color }}>
                    {participant.name}
                  </span>
                </div>
              );
            })}
            {participant.cursor ? (
              <div className="vb-presence-cursor" style={{ left: participant.cursor.x, top: participant.cursor.y }}>
                <span className="vb-presence-dot" style={{ background: participant.color }} />
                <span className="vb-presence-name" style={{ background: participant.color }}>
                  {participant.name}
                </span>
              </div>
            ) : null}
          </div>
        ))}
      </div>
    </ViewportPortal>
  );
}
