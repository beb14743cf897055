// Bundled into a test's temporary folder (never into the shipped client): a board with the workspace's custom
// cards and a small host that opens the structured card dialog and writes its result back with the three-way
// merge, for the browser tests and the benchmark of the cards.
import { useEffect, useRef, useState } from "react";
import { createRoot } from "react-dom/client";
// The scrollbars every page of the program draws; the engine's own animate, and their repaints would be measured.
import "../../web/src/styles/scrollbars.css";
import { Board } from "../../packages/board/src/canvas/index";
import {
  mergeStructuredCardValues,
  parseStructuredCardPayload,
  structuredCardTitle,
  type BoardHandle,
  type CustomElement,
  type StructuredCardPayload,
} from "../../packages/board/src/index";
import { AppProviders } from "../../web/src/app/providers";
import { BoardCardBody, boardElementTypesWithViews, StructuredCardDialog } from "../../web/src/features/board";
import { storeLocale } from "../../web/src/i18n/locale";
import "../../web/src/styles/app.css";
import { boardCardsScene } from "./board-cards-scenes";

const params = new URLSearchParams(location.search);
const count = Number(params.get("cards") ?? params.get("shapes") ?? 0);
const elementTypes = boardElementTypesWithViews([], () => undefined, "");

interface Editing {
  id: string;
  baseline: StructuredCardPayload;
}

function Page() {
  const board = useRef<BoardHandle>(null);
  const [editing, setEditing] = useState<Editing | null>(null);
  const [error, setError] = useState<string | null>(null);
  useEffect(() => {
    Object.defineProperty(window, "__board", { value: board.current, configurable: true });
    document.body.dataset.probe = "ready";
  }, []);

  const edit = (element: CustomElement) => {
    if (element.customType !== "board.structured-card") return;
    setError(null);
    setEditing({ id: element.id, baseline: parseStructuredCardPayload(element.data) });
  };

  const save = (values: Record<string, unknown>) => {
    if (!editing || !board.current) return;
    const current = board.current.getScene().elements.find((element) => element.id === editing.id);
    if (current?.type !== "custom") return setError("Este card não está mais no quadro.");
    const payload = parseStructuredCardPayload(current.data);
    const merged = mergeStructuredCardValues(payload.values, values, editing.baseline.values);
    if (merged.conflicts.length > 0) {
      return setError("Alguns campos foram alterados por outra pessoa. Revise os valores e tente novamente.");
    }
    board.current.updateElement(editing.id, {
      data: { ...payload, values: merged.values },
      label: structuredCardTitle(payload.descriptor, merged.values, current.label),
    });
    setEditing(null);
  };

  return (
    <div style={{ position: "fixed", inset: 0 }}>
      <Board
        ref={board}
        initialScene={boardCardsScene(count, params.has("shapes"))}
        initialViewport={{ x: 0, y: 0, zoom: 1 }}
        elementTypes={elementTypes}
        renderCard={(props) => <BoardCardBody {...props} />}
        onElementEditRequest={edit}
      />
      {editing && (
        <StructuredCardDialog
          open
          onOpenChange={(open) => !open && setEditing(null)}
          descriptor={editing.baseline.descriptor}
          title={`Editar ${editing.baseline.descriptor.name}`}
          description="Atualize as propriedades deste card."
          initialValues={editing.baseline.values}
          readOnly={false}
          errorText={error}
          onSave={save}
        />
      )}
    </div>
  );
}

// The tests read the Portuguese texts, whatever the browser's language.
storeLocale("pt-BR");

createRoot(document.getElementById("root") as HTMLElement).render(
  <AppProviders>
    <Page />
  </AppProviders>,
);
