// The board document's screen: the canvas fed by the board's real-time channel, with the host's add menu, pickers,
// placement, style painter, full screen, banners and the pieces plugged in around it.
import {
  boardMessages,
  isDarkCanvas,
  normaliseExternalUrl,
  type BoardHandle,
  type BoardPeer,
  type BoardScene,
  type CustomElement,
  type Point,
} from "@vindra/board";
import {
  Board,
  preloadEditingChrome,
  type BoardContextMenuContext,
  type BoardParticipant,
  type BoardTemplate,
  type CardRenderProps,
} from "@vindra/board/canvas";
import type { DocumentMetadata } from "@vindra/contract";
import { useCallback, useEffect, useMemo, useRef, useState, type DragEvent } from "react";
import { BoardSkeleton } from "../../../frame/placeholders";
import { useTheme } from "../../../frame/theme/theme-provider";
import { useLocale, useTranslate } from "../../../i18n";
import { Button } from "../../../ui/button";
import { cn } from "../../../ui/cn";
import { useMediaQuery } from "../../../ui/use-media-query";
import { clearAssetCache, loadAssetDataUrl, loadAssetObjectUrl, uploadImage } from "../../media";
import { ConfirmDialog } from "../outside";
import { BoardCardBody } from "../elements/board-card-body";
import { openExternalLink } from "../elements/external-link";
import { boardElementTypesWithViews } from "../elements/registry";
import { useBoardSession, useBoardState } from "../sync/use-board-session";
import { WORKSPACE_BOARD_TYPES } from "./registry";
import { BeyondLimitsBanner, LibrariesBanner } from "./banners";
import { isTypingTarget } from "./fields";
import { hostContextMenuActions } from "./context-menu";
import { openCustomEdit, type CustomEdit } from "./custom-edit";
import { CustomElementEditor } from "./custom-editor";
import { freeAreaCentre, LIBRARY_ITEM_DRAG_TYPE, panelInsertOffset, parseLibraryDrag, type ScreenRect } from "./library";
import { LinkPicker, ReferencePicker, TemplatePicker, usePickerDismissal, type PickerKind } from "./pickers";
import { boardPointAt, PlacementLayer } from "./placement-layer";
import { builtInElement, customElementFor, samePlacement, type PlacementLibraryItem, type PlacementRequest } from "./placement";
import type { BoardHostPlugins, LibrariesPanelView } from "./plugins";
import { BoardCheckpoints, BoardPresenceBadge, BoardSyncBanner, SaveBadge, savedIndicator } from "./save-state";
import { effectiveReadOnly } from "./state";
import { paintOnSelection, type ArmedPainter } from "./style-painter";
import { BoardSheets, NarrowTopBar, WideTopBar, type SheetKind, type TopBarState } from "./top-bar";
import { useFullScreen } from "./use-full-screen";

export interface BoardScreenProps {
  documentId: string;
  workspaceId: string;
  generation: number;
  documents: readonly DocumentMetadata[];
  openDocument: (documentId: string) => void;
  readOnly: boolean;
  /** Both absent when the route does not offer immersive mode. */
  immersive?: boolean;
  setImmersive?: (immersive: boolean) => void;
  plugins?: BoardHostPlugins;
}

const TOOLS = [
  "select",
  "hand",
  "pen",
  "rectangle",
  "ellipse",
  "diamond",
  "arrow",
  "text",
  "note",
  "frame",
  "image",
  "eraser",
] as const;
const LIBRARY_ERROR = "Não foi possível inserir este item da biblioteca.";
// The screen offers templates through its own add menu and picker, not the canvas's.
const NO_CANVAS_TEMPLATES: readonly BoardTemplate[] = [];

// A DOMRect's sides are getters of its prototype: copied out, so that spreading the rectangle keeps them.
const rectOf = (element: Element): ScreenRect => {
  const { left, top, right, bottom } = element.getBoundingClientRect();
  return { left, top, right, bottom };
};

/**
 * A checkpoint moves the board to a new generation, and the route mounts its screen anew: the checkpoints
 * dialog open at that moment opens again on the new generation.
 */
let checkpointsOpenAt: { documentId: string; generation: number } | null = null;

const errorText = (error: unknown, fallback: string): string =>
  error instanceof Error && error.message.trim() ? error.message : fallback;

const NOBODY: readonly BoardPeer[] = [];

/** Another participant as the canvas draws them: the client id as text. */
const participant = (peer: BoardPeer): BoardParticipant => ({
  id: String(peer.clientId),
  name: peer.name,
  color: peer.color,
  cursor: peer.cursor ?? null,
  selection: peer.selection ?? [],
  editingId: peer.editingId ?? null,
});

export function BoardScreen(props: BoardScreenProps) {
  const { documentId, workspaceId, generation, documents } = props;
  const tr = useTranslate();
  const { locale, t } = useLocale();
  const { resolvedTheme } = useTheme();
  const narrow = useMediaQuery("(max-width: 760px)");
  const handleRef = useRef<BoardHandle>(null);
  const areaRef = useRef<HTMLDivElement>(null);
  // The board's bars load while its content does, so they come with the canvas.
  useEffect(() => void preloadEditingChrome(), []);

  const meta = documents.find((document) => document.id === documentId);
  const title = meta?.title.trim() ?? "";
  const { session, authPending } = useBoardSession({
    workspaceId,
    documentId,
    generation,
    contentSchemaVersion: meta?.contentSchemaVersion ?? 1,
    readOnly: props.readOnly,
    realtime: true,
    registry: WORKSPACE_BOARD_TYPES,
  });
  // How the work stands changes at every step of a drag: only the badges below read it, and the screen only
  // whether the room was revoked.
  const doc = useBoardState(session.view);
  const revoked = useBoardState(session.saving, (saving) => saving.live?.status === "revoked");
  const sceneLoaded = doc.sceneSeed !== null;
  const live = doc.live;
  const peers = live?.presence ?? NOBODY;
  const participants = useMemo(() => peers.map(participant), [peers]);

  const readOnly = effectiveReadOnly({
    routeReadOnly: props.readOnly,
    recoveryRequired: doc.recoveryRequired,
    sceneLoaded,
    realtimeCreated: live !== null,
    realtimeStatus: revoked ? "revoked" : "open",
  });

  const [picker, setPicker] = useState<PickerKind | null>(null);
  const [sheet, setSheet] = useState<SheetKind | null>(null);
  const [librariesOpen, setLibrariesOpen] = useState(false);
  const [checkpointsOpen, setCheckpointsOpenState] = useState(
    () => checkpointsOpenAt?.documentId === documentId && checkpointsOpenAt.generation < generation,
  );
  const setCheckpointsOpen = (open: boolean) => {
    checkpointsOpenAt = open ? { documentId, generation } : null;
    setCheckpointsOpenState(open);
  };
  const [placement, setPlacement] = useState<PlacementRequest | null>(null);
  const [painter, setPainter] = useState<ArmedPainter | null>(null);
  const [selection, setSelection] = useState<readonly string[]>([]);
  const [libraryMessage, setLibraryMessage] = useState<string | null>(null);
  /** The load after which the person closed the banner of a board past its limits. */
  const [beyondLimitsClosedAt, setBeyondLimitsClosedAt] = useState<number | null>(null);
  const [customEdit, setCustomEdit] = useState<CustomEdit | null>(null);
  const [fullScreen, setFullScreen] = useFullScreen();
  const [stylePanelTarget, setStylePanelTarget] = useState<HTMLElement | null>(null);
  const [outlineTarget, setOutlineTarget] = useState<HTMLElement | null>(null);
  const panelRef = useRef<HTMLElement | null>(null);
  const panelInserts = useRef(0);
  const closesPanelAfterInsert = useMediaQuery("(max-width: 720px)");
  const immersiveBeforePresenting = useRef<boolean | null>(null);
  const [presenting, setPresenting] = useState(false);
  // Everyone in the room sees an import at once: the person importing over content is asked first.
  const [replaceAnswer, setReplaceAnswer] = useState<((replace: boolean) => void) | null>(null);
  const confirmReplace = useCallback(() => new Promise<boolean>((resolve) => setReplaceAnswer(() => resolve)), []);
  const answerReplace = (replace: boolean) => {
    replaceAnswer?.(replace);
    setReplaceAnswer(null);
  };
  const immersiveOffered = props.immersive !== undefined && props.setImmersive !== undefined;
  const { libraries, templates, checkpoints } = props.plugins ?? {};

  // Leaving the board lets go of its images.
  useEffect(() => () => clearAssetCache(), []);
  useEffect(() => {
    if (!narrow) setSheet(null);
  }, [narrow]);

  const closePopups = useCallback(() => {
    setPicker(null);
    setSheet(null);
  }, []);
  usePickerDismissal(picker, () => setPicker(null));

  const startPlacement = useCallback(
    (request: PlacementRequest) => {
      closePopups();
      setLibraryMessage(null);
      setPlacement((current) => (samePlacement(current, request) ? null : request));
    },
    [closePopups],
  );

  const togglePicker = (kind: PickerKind) => {
    setSheet(null);
    setPicker((current) => (current === kind ? null : kind));
  };

  // The style panel and the outline may sit in the libraries panel; they close with it.
  const closeLibraries = () => {
    setLibrariesOpen(false);
    handleRef.current?.closeStylePanel();
    handleRef.current?.closeOutline();
  };

  const toggleLibraries = () => {
    if (librariesOpen) {
      closeLibraries();
      return;
    }
    closePopups();
    setLibraryMessage(null);
    handleRef.current?.closeStylePanel();
    handleRef.current?.closeOutline();
    setLibrariesOpen(true);
  };

  const toggleImmersive = () => props.setImmersive?.(!props.immersive);

  const insertLibraryItem = (request: Extract<PlacementRequest, { kind: "library-item" }>, point: Point) => {
    const handle = handleRef.current;
    if (!handle || !libraries) return;
    handle.suppressNextStylePanel();
    libraries.insert(handle, request.item, request.libraryName, request.values, point).then(
      (ids) => {
        if (ids.length === 0) setLibraryMessage(tr("A cena do quadro recusou “{{value1}}”.", { value1: request.item.title }));
      },
      (error: unknown) => setLibraryMessage(errorText(error, tr(LIBRARY_ERROR))),
    );
  };

  const insertFromPanel = (item: PlacementLibraryItem, libraryName: string, values?: Record<string, unknown>) => {
    const handle = handleRef.current;
    const canvas = areaRef.current?.querySelector(".react-flow");
    if (!handle || !canvas || readOnly) return;
    const aim = freeAreaCentre(rectOf(canvas), panelRef.current ? rectOf(panelRef.current) : null);
    const centre = aim ? boardPointAt(handle, canvas, aim.x, aim.y) : handle.getViewportCenter();
    insertLibraryItem({ kind: "library-item", item, libraryName, values }, panelInsertOffset(centre, panelInserts.current));
    panelInserts.current += 1;
    if (closesPanelAfterInsert) closeLibraries();
  };

  const place = (point: Point) => {
    const handle = handleRef.current;
    const request = placement;
    setPlacement(null);
    if (!handle || !request || readOnly) return;
    const element = builtInElement(request, point);
    if (element) {
      handle.addElement(element);
      return;
    }
    const custom = customElementFor(request, point);
    if (custom) {
      const { type, ...options } = custom;
      handle.addCustomElement(type, options);
      return;
    }
    if (request.kind === "template" && templates) {
      const theme = isDarkCanvas(handle.getScene().background, resolvedTheme) ? "dark" : "light";
      const content = templates.content(request.templateId, theme);
      if (content) {
        handle.suppressNextStylePanel();
        handle.insertContent(content, { at: point, anchor: "center", select: true });
      }
      return;
    }
    if (request.kind === "library-item") insertLibraryItem(request, point);
  };

  // M starts (or cancels) placing a mind map while the board is editable.
  useEffect(() => {
    if (readOnly || presenting) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key.toLowerCase() !== "m" || event.ctrlKey || event.metaKey || event.altKey || event.defaultPrevented) return;
      if (isTypingTarget(event.target)) return;
      event.preventDefault();
      event.stopPropagation();
      startPlacement({ kind: "mindmap" });
    };
    window.addEventListener("keydown", onKey, true);
    return () => window.removeEventListener("keydown", onKey, true);
  }, [readOnly, presenting, startPlacement]);

  const togglePainter = () => {
    if (painter) {
      setPainter(null);
      return;
    }
    const handle = handleRef.current;
    if (!handle || readOnly || selection.length !== 1) return;
    const source = handle.getScene().elements.find((element) => element.id === selection[0]);
    if (source) setPainter({ sourceId: source.id, style: structuredClone(source.style) });
  };

  // The selection holds connectors too; libraries take the selected elements.
  const selectedElements = (): { scene: BoardScene; elementIds: string[] } | null => {
    const scene = handleRef.current?.getScene();
    if (!scene) return null;
    const present = new Set(scene.elements.map((element) => element.id));
    return { scene, elementIds: selection.filter((id) => present.has(id)) };
  };

  const showLibrariesView = (view: LibrariesPanelView) => {
    const handle = handleRef.current;
    if (!handle) return;
    if (view !== "style") handle.closeStylePanel();
    if (view !== "outline") handle.closeOutline();
    if (view === "style") handle.openStylePanel();
    if (view === "outline") handle.openOutline();
  };

  const onSelectionChange = (ids: readonly string[]) => {
    setSelection(ids);
    const handle = handleRef.current;
    if (!painter || !handle) return;
    const outcome = paintOnSelection(painter, ids, handle.getScene().elements, readOnly);
    for (const id of outcome.targets) handle.updateElement(id, { style: structuredClone(painter.style) });
    if (outcome.end) setPainter(null);
  };

  const onEditRequest = (element: CustomElement) => {
    const opened = openCustomEdit(element);
    if (!opened) return;
    if ("error" in opened) setLibraryMessage(tr(opened.error));
    else setCustomEdit(opened.edit);
  };

  const onPresentationChange = (isPresenting: boolean) => {
    setPresenting(isPresenting);
    if (isPresenting) {
      setPlacement(null);
      setPainter(null);
      closePopups();
      setLibrariesOpen(false);
      immersiveBeforePresenting.current = props.immersive ?? false;
      props.setImmersive?.(true);
    } else if (immersiveBeforePresenting.current !== null) {
      props.setImmersive?.(immersiveBeforePresenting.current);
      immersiveBeforePresenting.current = null;
    }
  };

  const prepareCheckpoint = async () => {
    await session.waitForIdle();
    if (savedIndicator(session.saving.getSnapshot(), doc.recoveryRequired) !== "saved")
      throw new Error(tr("Não foi possível confirmar o salvamento do quadro. Tente novamente."));
  };

  const elementTypes = useMemo(
    () => boardElementTypesWithViews(documents, props.openDocument, workspaceId),
    [documents, props.openDocument, workspaceId],
  );
  const messages = useMemo(() => boardMessages(locale), [locale]);
  const renderCard = useCallback(
    (card: CardRenderProps) => (
      <BoardCardBody element={card.element} update={card.update} readOnly={card.readOnly} workspaceId={workspaceId} />
    ),
    [workspaceId],
  );
  const badgePeople = useMemo(
    () => peers.map(({ clientId, userId, name, color }) => ({ clientId, userId, name, color })),
    [peers],
  );
  const listedIds = useMemo(() => new Set(documents.map((document) => document.id)), [documents]);
  const getContextMenuActions = (context: BoardContextMenuContext) =>
    hostContextMenuActions(
      context,
      {
        readOnly,
        librariesOpen,
        hasLibraries: libraries !== undefined,
        hasCheckpoints: checkpoints !== undefined,
        immersive: immersiveOffered ? (props.immersive ?? false) : null,
        listedDocumentIds: listedIds,
      },
      {
        t,
        normaliseUrl: normaliseExternalUrl,
        openReferencePicker: () => togglePicker("reference"),
        openLinkPicker: () => togglePicker("link"),
        toggleLibraries,
        openCheckpoints: () => setCheckpointsOpen(true),
        toggleImmersive,
        openDocument: props.openDocument,
        openLink: (url) => void openExternalLink(url),
        copyStyle: togglePainter,
      },
    );

  const onDragOver = (event: DragEvent) => {
    if (!libraries || !event.dataTransfer.types.includes(LIBRARY_ITEM_DRAG_TYPE)) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = "copy";
  };
  const onDrop = (event: DragEvent) => {
    if (!libraries || !event.dataTransfer.types.includes(LIBRARY_ITEM_DRAG_TYPE)) return;
    event.preventDefault();
    event.stopPropagation();
    const drag = parseLibraryDrag(event.dataTransfer.getData(LIBRARY_ITEM_DRAG_TYPE));
    const handle = handleRef.current;
    const canvas = areaRef.current?.querySelector(".react-flow");
    if (!drag || !handle || !canvas || readOnly) return;
    const found = libraries.find(drag.libraryId, drag.itemId);
    if (!found) {
      setLibraryMessage(tr("Este item não está mais disponível na biblioteca."));
      return;
    }
    insertLibraryItem(
      { kind: "library-item", item: found.item, libraryName: found.libraryName },
      boardPointAt(handle, canvas, event.clientX, event.clientY),
    );
  };

  const topBarState: TopBarState = {
    readOnly,
    placing: placement?.kind ?? null,
    openPicker: picker,
    hasTemplates: templates !== undefined && templates.templates.length > 0,
    hasLibraries: libraries !== undefined,
    librariesOpen,
    hasCheckpoints: checkpoints !== undefined,
    immersive: immersiveOffered ? (props.immersive ?? false) : null,
    fullScreen,
    painterArmed: painter !== null,
    selectedCount: selection.length,
  };
  const topBarActions = {
    place: (kind: "card" | "mindmap" | "note" | "text") => startPlacement({ kind }),
    togglePicker,
    toggleLibraries,
    openCheckpoints: () => {
      closePopups();
      setCheckpointsOpen(true);
    },
    togglePainter,
    toggleImmersive,
    toggleFullScreen: () => setFullScreen(!fullScreen),
  };

  const retry = (status: string) => {
    if (status === "error") session.retry();
    else if (status === "revoked") window.location.reload();
    else session.reload();
  };

  if (doc.loadError) {
    return (
      <div role="alert" className="flex min-h-64 flex-1 flex-col items-center justify-center gap-2 p-6 text-center">
        <strong>{tr("Não foi possível abrir o quadro")}</strong>
        <p className="text-sm text-muted-foreground">{doc.loadError}</p>
        <Button size="sm" onClick={() => session.reload()}>
          {tr("Recarregar do servidor")}
        </Button>
      </div>
    );
  }
  if (!doc.sceneSeed) return <BoardSkeleton label={tr("Abrindo quadro salvo no servidor…")} />;
  if (authPending) return <BoardSkeleton label={tr("Verificando sessão…")} />;

  const CheckpointsDialog = checkpoints?.Dialog;
  const LibrariesPanel = libraries?.Panel;

  return (
    <div
      ref={areaRef}
      data-document-screen="board"
      data-read-only={readOnly || undefined}
      data-full-screen={fullScreen || undefined}
      className={cn(
        "vd-board-screen relative flex min-h-[32rem] flex-1 flex-col",
        fullScreen && "fixed inset-0 z-[800] bg-background",
      )}
      onDragOver={onDragOver}
      onDrop={onDrop}
    >
      {/* The canvas fills the screen's box, which grows with the route and never shrinks below 32rem; the
          board's panels keep clear of the save badge at its bottom. */}
      {/* The save badge and the style panel stay above the feedback button at the window's bottom right. */}
      <div className="absolute inset-0 [--vb-chrome-bottom:calc(var(--vd-feedback-clearance)+2rem)]">
        <Board
          key={doc.resetKey}
          ref={handleRef}
          locale={locale}
          messages={messages}
          elementTypes={elementTypes}
          renderCard={renderCard}
          initialScene={doc.sceneSeed}
          theme={resolvedTheme}
          session={session}
          persistImage={async (image) => ({ assetId: (await uploadImage(workspaceId, image.dataUrl, documentId)).id })}
          resolveImage={(assetId, { variant }) => loadAssetObjectUrl(workspaceId, assetId, variant).catch(() => null)}
          resolveSvgImage={({ assetId }) => (assetId ? loadAssetDataUrl(workspaceId, assetId).catch(() => null) : null)}
          confirmReplace={confirmReplace}
          chrome={{ panelToggles: !librariesOpen }}
          templates={NO_CANVAS_TEMPLATES}
          stylePanelTarget={librariesOpen ? stylePanelTarget : null}
          outlineTarget={librariesOpen ? outlineTarget : null}
          tools={TOOLS}
          readOnly={readOnly}
          presence={participants}
          onSelectionChange={onSelectionChange}
          onPresentationChange={onPresentationChange}
          onElementEditRequest={onEditRequest}
          exportName={title || tr("quadro")}
          toolbarActions={
            <>
              <BoardPresenceBadge session={session} people={badgePeople} />
              {narrow ? (
                <NarrowTopBar state={topBarState} openSheet={setSheet} />
              ) : (
                <WideTopBar state={topBarState} actions={topBarActions} />
              )}
            </>
          }
          getContextMenuActions={getContextMenuActions}
        />
      </div>
      <SaveBadge session={session} recoveryRequired={doc.recoveryRequired} />
      <div className="pointer-events-none absolute top-14 left-1/2 z-30 flex w-[min(36rem,calc(100%-2rem))] -translate-x-1/2 flex-col gap-2 [&>*]:pointer-events-auto">
        {libraryMessage && <LibrariesBanner message={libraryMessage} onClose={() => setLibraryMessage(null)} />}
        {doc.beyondLimits && beyondLimitsClosedAt !== doc.resetKey && (
          <BeyondLimitsBanner onClose={() => setBeyondLimitsClosedAt(doc.resetKey)} />
        )}
        <BoardSyncBanner
          session={session}
          recoveryRequired={doc.recoveryRequired}
          restoreDraft={doc.recoveryRequired && !props.readOnly ? () => session.restoreDraft() : null}
          retry={retry}
          discardDraft={doc.hasLocalDraft ? () => session.discardDraft() : null}
          note={
            doc.localDraftUnavailable
              ? tr("Não foi possível guardar a edição recente neste navegador. Mantenha a aba aberta e tente salvar novamente.")
              : doc.hasLocalDraft
                ? tr("Rascunho local desta conta preservado. Fechar e reabrir não perde a edição recente.")
                : null
          }
        />
      </div>
      {!readOnly && picker === "reference" && (
        <ReferencePicker documents={documents} boardId={documentId} onChoose={startPlacement} onClose={() => setPicker(null)} />
      )}
      {!readOnly && picker === "link" && <LinkPicker onChoose={startPlacement} onClose={() => setPicker(null)} />}
      {!readOnly && picker === "template" && templates && (
        <TemplatePicker
          templates={templates.templates}
          narrow={narrow}
          onChoose={startPlacement}
          onClose={() => setPicker(null)}
        />
      )}
      {narrow && (picker !== null || sheet !== null) && (
        <button
          type="button"
          aria-label={tr("Fechar painel")}
          className="absolute inset-0 z-20 bg-black/20"
          onClick={closePopups}
        />
      )}
      {narrow && (
        <BoardSheets
          sheet={sheet}
          state={topBarState}
          actions={topBarActions}
          close={() => setSheet(null)}
          openLibraries={() => {
            setSheet(null);
            if (!librariesOpen) toggleLibraries();
          }}
        />
      )}
      {placement && !readOnly && (
        <PlacementLayer
          areaRef={areaRef}
          handleRef={handleRef}
          request={placement}
          narrow={narrow}
          onPlace={place}
          onCancel={() => setPlacement(null)}
        />
      )}
      {painter && (
        <div
          role="status"
          className="absolute bottom-16 left-1/2 z-30 flex -translate-x-1/2 items-center gap-2 rounded-full border bg-background/95 px-3 py-1 text-xs shadow"
        >
          <span>{tr("Clique em um elemento para aplicar o estilo")}</span>
          <Button size="xs" variant="ghost" onClick={() => setPainter(null)}>
            {tr("Cancelar")}
          </Button>
        </div>
      )}
      {LibrariesPanel && librariesOpen && (
        <LibrariesPanel
          workspaceId={workspaceId}
          readOnly={readOnly}
          selectedCount={selectedElements()?.elementIds.length ?? 0}
          insert={insertFromPanel}
          panelRef={(element) => {
            panelRef.current = element;
          }}
          stylePanelTarget={setStylePanelTarget}
          outlineTarget={setOutlineTarget}
          showView={showLibrariesView}
          readSelection={selectedElements}
          onClose={closeLibraries}
        />
      )}
      {customEdit && (
        <CustomElementEditor
          key={customEdit.id}
          edit={customEdit}
          handleRef={handleRef}
          readOnly={readOnly}
          onClose={() => setCustomEdit(null)}
        />
      )}
      <ConfirmDialog
        open={replaceAnswer !== null}
        onOpenChange={(open) => {
          if (!open) answerReplace(false);
        }}
        title={tr("Substituir o quadro?")}
        description={tr("O JSON importado substitui a cena do quadro para todas as pessoas que o editam agora.")}
        confirmLabel={tr("Substituir quadro")}
        destructive
        closeOnConfirm={false}
        onConfirm={() => answerReplace(true)}
      />
      {CheckpointsDialog && checkpointsOpen && (
        <BoardCheckpoints
          Dialog={CheckpointsDialog}
          session={session}
          recoveryRequired={doc.recoveryRequired}
          workspaceId={workspaceId}
          documentId={documentId}
          title={title || tr("Sem título")}
          readOnly={readOnly}
          prepare={prepareCheckpoint}
          onClose={() => setCheckpointsOpen(false)}
        />
      )}
    </div>
  );
}
