import { boardMessages } from "@vindra/board";
import type { DocumentMetadata } from "@vindra/contract";
import { Board, type CardRenderProps } from "@vindra/board/canvas";
import { useCallback, useMemo } from "react";
import { useTheme } from "../../../frame/theme/theme-provider";
import { useLocale } from "../../../i18n";
import { loadAssetObjectUrl } from "../../media";
import { BoardCardBody } from "../elements/board-card-body";
import { boardElementTypesWithViews } from "../elements/registry";
import type { DocumentOpener } from "../elements/document-reference-card";

export interface BoardPreviewProps {
  /** The scene as some answer carried it; the canvas checks it. */
  scene: unknown;
  workspaceId: string;
  /** The workspace's documents, for the reference cards. */
  documents: readonly DocumentMetadata[];
  openDocument: DocumentOpener;
  ariaLabel: string;
  className?: string;
}

const PREVIEW_CHROME = {
  toolbar: false,
  topBar: false,
  stylePanel: false,
  hints: false,
  zoom: true,
  outline: false,
  panelToggles: false,
} as const;
const NO_TOOLS = [] as const;
const NO_TEMPLATES = [] as const;

/** A board scene shown read-only with zoom controls only, its cards and images read from its workspace. */
export function BoardPreview({ scene, workspaceId, documents, openDocument, ariaLabel, className }: BoardPreviewProps) {
  const { locale } = useLocale();
  const { resolvedTheme } = useTheme();
  const messages = useMemo(() => boardMessages(locale), [locale]);
  const elementTypes = useMemo(
    () => boardElementTypesWithViews(documents, openDocument, workspaceId),
    [documents, openDocument, workspaceId],
  );
  const renderCard = useCallback(
    (card: CardRenderProps) => <BoardCardBody element={card.element} update={card.update} readOnly workspaceId={workspaceId} />,
    [workspaceId],
  );
  return (
    <Board
      className={className}
      readOnly
      initialScene={scene}
      ariaLabel={ariaLabel}
      locale={locale}
      messages={messages}
      theme={resolvedTheme}
      elementTypes={elementTypes}
      renderCard={renderCard}
      chrome={PREVIEW_CHROME}
      tools={NO_TOOLS}
      templates={NO_TEMPLATES}
      resolveImage={(assetId) => loadAssetObjectUrl(workspaceId, assetId, "full").catch(() => null)}
    />
  );
}
