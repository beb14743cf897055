// A board shown inside a page: its own header with the focus on one section, the save state, the edit toggle,
// and the canvas in embedded mode saved through the save loop with local drafts.
import { boardMessages, type BoardHandle, type BoardSaveState, type CustomElement } from "@vindra/board";
import { Board, type CardRenderProps } from "@vindra/board/canvas";
import type { DocumentMetadata } from "@vindra/contract";
import { ExternalLinkIcon, LayoutDashboardIcon, PencilIcon, EyeIcon, Trash2Icon } from "lucide-react";
import { useCallback, useMemo, useRef, useState, type MouseEvent, type SyntheticEvent } from "react";
import { useTheme } from "../../../frame/theme/theme-provider";
import { useLocale, useTranslate } from "../../../i18n";
import { Button } from "../../../ui/button";
import { loadAssetObjectUrl, uploadImage } from "../../media";
import { BoardCardBody } from "../elements/board-card-body";
import { boardElementTypesWithViews } from "../elements/registry";
import { openCustomEdit, type CustomEdit } from "../screen/custom-edit";
import { CustomElementEditor } from "../screen/custom-editor";
import { WORKSPACE_BOARD_TYPES } from "../screen/registry";
import { useBoardSession, useBoardState } from "../sync/use-board-session";
import {
  boardSections,
  embedSubtitle,
  focusedSection,
  focusSelectLabel,
  sameSections,
  sectionLabel,
  type BoardSection,
} from "./sections";

export interface BoardEmbedAttributes {
  frameId: string | null;
  height: number;
  mode: "edit" | "view";
}

export interface LoadedBoardEmbedProps {
  document: DocumentMetadata;
  documents: readonly DocumentMetadata[];
  workspaceId: string;
  openDocument: (documentId: string) => void;
  pageReadOnly: boolean;
  attributes: BoardEmbedAttributes;
  updateAttributes: (change: Partial<BoardEmbedAttributes>) => void;
  onDelete?: () => void;
}

const SAVE_TEXTS: Record<BoardSaveState, string> = {
  loading: "Abrindo…",
  saving: "Salvando…",
  error: "Falha ao salvar",
  readonly: "Somente leitura",
  saved: "Salvo",
};

const WHOLE_BOARD = "";

/** The page editor must not see presses on the embed's own controls. */
const keepFromPage = (event: SyntheticEvent) => event.stopPropagation();
/** A middle-button press would start the browser's autoscroll or paste. */
const noMiddleButton = (event: MouseEvent) => {
  if (event.button === 1) event.preventDefault();
};

export function LoadedBoardEmbed(props: LoadedBoardEmbedProps) {
  const { document: board, workspaceId, attributes } = props;
  const tr = useTranslate();
  const { locale } = useLocale();
  const { resolvedTheme } = useTheme();
  const { session } = useBoardSession({
    workspaceId,
    documentId: board.id,
    generation: board.generation,
    contentSchemaVersion: board.contentSchemaVersion,
    readOnly: props.pageReadOnly,
    realtime: false,
    registry: WORKSPACE_BOARD_TYPES,
  });
  const doc = useBoardState(session);
  const readOnly = props.pageReadOnly || attributes.mode === "view";
  // Sections follow the edits, but a change that leaves the frames alone keeps the same list.
  const [cardEdit, setCardEdit] = useState<CustomEdit | null>(null);
  const [editError, setEditError] = useState<string | null>(null);
  const handleRef = useRef<BoardHandle>(null);
  const [edited, setEdited] = useState<BoardSection[] | null>(null);
  const sections = edited ?? boardSections(doc.sceneSeed);
  const focus = focusedSection(sections, attributes.frameId);
  const title = board.title.trim();
  const elementTypes = useMemo(
    () => boardElementTypesWithViews(props.documents, props.openDocument, workspaceId),
    [props.documents, props.openDocument, workspaceId],
  );
  const messages = useMemo(() => boardMessages(locale), [locale]);
  const renderCard = useCallback(
    (card: CardRenderProps) => (
      <BoardCardBody element={card.element} update={card.update} readOnly={card.readOnly} workspaceId={workspaceId} />
    ),
    [workspaceId],
  );

  return (
    <div className="vd-board-embed flex flex-col overflow-hidden rounded-lg border bg-background" data-board-embed={board.id}>
      <header className="flex flex-wrap items-center gap-2 border-b px-3 py-2">
        <LayoutDashboardIcon aria-hidden className="size-4 text-muted-foreground" />
        {/* The title keeps its width where the row has room: the actions wrap below, together, before it is cut. */}
        <div className="min-w-[min(100%,10rem)] flex-[1_1_auto]">
          <div className="truncate text-sm font-medium">{title || tr("Quadro")}</div>
          <div className="truncate text-xs text-muted-foreground">{embedSubtitle(sections, focus, tr)}</div>
        </div>
        <div className="ml-auto flex flex-wrap items-center justify-end gap-2">
          {sections.length > 0 && (
            <select
              aria-label={focusSelectLabel(sections, focus, tr)}
              disabled={props.pageReadOnly}
              value={focus?.id ?? WHOLE_BOARD}
              className="h-7 max-w-48 rounded-md border bg-background px-2 text-xs"
              onPointerDown={keepFromPage}
              onMouseDown={(event) => {
                noMiddleButton(event);
                keepFromPage(event);
              }}
              onClick={keepFromPage}
              onAuxClick={noMiddleButton}
              onChange={(event) => props.updateAttributes({ frameId: event.target.value || null })}
            >
              <optgroup label={tr("Foco do quadro")}>
                <option value={WHOLE_BOARD}>{tr("Quadro inteiro")}</option>
              </optgroup>
              <optgroup label={sections.length === 1 ? tr("1 seção") : tr("{{value1}} seções", { value1: sections.length })}>
                {sections.map((section) => (
                  <option key={section.id} value={section.id}>
                    {sectionLabel(section, tr)}
                  </option>
                ))}
              </optgroup>
            </select>
          )}
          <span className="text-xs text-muted-foreground" title={doc.saveError ?? undefined} data-save-state={doc.saveState}>
            {tr(SAVE_TEXTS[doc.saveState])}
          </span>
          {!props.pageReadOnly && (
            <Button
              size="xs"
              variant="ghost"
              onClick={() => props.updateAttributes({ mode: attributes.mode === "view" ? "edit" : "view" })}
            >
              {attributes.mode === "view" ? <PencilIcon /> : <EyeIcon />}
              {tr(attributes.mode === "view" ? "Editar no mini quadro" : "Deixar somente leitura")}
            </Button>
          )}
          <Button size="xs" variant="ghost" onClick={() => props.openDocument(board.id)}>
            <ExternalLinkIcon />
            {tr("Abrir quadro completo")}
          </Button>
          {props.onDelete && (
            <Button
              size="icon-xs"
              variant="ghost"
              aria-label={tr("Remover quadro incorporado")}
              title={tr("Remover quadro incorporado")}
              onClick={props.onDelete}
            >
              <Trash2Icon />
            </Button>
          )}
        </div>
      </header>
      {editError && (
        <div role="alert" className="border-b bg-destructive/10 px-3 py-1.5 text-xs">
          {editError}
        </div>
      )}
      {doc.saveError && (
        <div role="alert" className="border-b bg-destructive/10 px-3 py-1.5 text-xs">
          {doc.saveError}
        </div>
      )}
      <div className="relative" style={{ height: attributes.height }} onMouseDown={noMiddleButton} onAuxClick={noMiddleButton}>
        {doc.loadError ? (
          <div role="alert" className="flex h-full flex-col items-center justify-center gap-2 p-4 text-center text-sm">
            <strong>{tr("Não foi possível abrir o quadro")}</strong>
            <span className="text-muted-foreground">{doc.loadError}</span>
            <Button size="xs" onClick={() => session.reload()}>
              {tr("Tentar novamente")}
            </Button>
          </div>
        ) : doc.sceneSeed ? (
          <Board
            key={doc.resetKey}
            ref={handleRef}
            embedded
            className="h-full"
            ariaLabel={tr("Quadro incorporado: {{value1}}", { value1: title || tr("Sem título") })}
            exportName={title || tr("quadro")}
            locale={locale}
            messages={messages}
            theme={resolvedTheme}
            initialScene={doc.sceneSeed}
            readOnly={readOnly}
            focusElementId={focus?.id}
            elementTypes={elementTypes}
            renderCard={renderCard}
            persistImage={async (image) => ({ assetId: (await uploadImage(workspaceId, image.dataUrl, board.id)).id })}
            resolveImage={(assetId, { variant }) => loadAssetObjectUrl(workspaceId, assetId, variant).catch(() => null)}
            session={session}
            onElementEditRequest={(element: CustomElement) => {
              // Only structured cards are edited from inside a page.
              const opened = openCustomEdit(element, "card");
              setEditError(opened && "error" in opened ? tr(opened.error) : null);
              if (opened && "edit" in opened) setCardEdit(opened.edit);
            }}
            onChange={(next) => setEdited((current) => sameSections(current, boardSections(next)))}
          />
        ) : (
          <div className="flex h-full items-center justify-center text-sm text-muted-foreground">{tr("Abrindo quadro…")}</div>
        )}
      </div>
      {cardEdit && (
        <CustomElementEditor
          key={cardEdit.id}
          edit={cardEdit}
          handleRef={handleRef}
          readOnly={readOnly}
          onClose={() => setCardEdit(null)}
        />
      )}
    </div>
  );
}
