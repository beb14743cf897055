// The controller's notices, announced politely, each marked with its tone.
import { useBoard } from "../context.tsx";

export function BoardNotices() {
  const { notices } = useBoard();
  return (
    <div className="vb-notices" role="status" aria-live="polite">
      {notices.map((notice) => (
        <div key={notice.id} className={`vb-notice vb-notice-${notice.tone}`} data-tone={notice.tone}>
          {notice.message}
        </div>
      ))}
    </div>
  );
}
