import type { ComponentType } from "react";
import type { DocumentMetadata } from "@vindra/contract";
import type { Section } from "@vindra/contract/hierarchy";

/*
 * The dialogs and parts the workspace shell hosts on behalf of other screens. Each plugs in here; until it
 * does, the shell offers nothing that would open it.
 */

export interface SearchPaletteProps {
  workspaceId: string;
  documents: readonly DocumentMetadata[];
  initialQuery: string;
  /** Opens the page templates dialog; absent while the shell hosts none. */
  openTemplates?: (section: Section) => void;
  onClose: () => void;
}

export interface ShareDialogProps {
  workspaceId: string;
  document: DocumentMetadata;
  onClose: () => void;
}

export interface HistoryDialogProps {
  workspaceId: string;
  document: DocumentMetadata;
  readOnly: boolean;
  onClose: () => void;
}

export interface AppearanceDialogProps {
  workspaceId: string;
  document: DocumentMetadata;
  onClose: () => void;
}

export interface TemplatesDialogProps {
  workspaceId: string;
  section: Section;
  onClose: () => void;
}

export interface WorkspaceSlots {
  searchPalette?: ComponentType<SearchPaletteProps>;
  shareDialog?: ComponentType<ShareDialogProps>;
  historyDialog?: ComponentType<HistoryDialogProps>;
  appearanceDialog?: ComponentType<AppearanceDialogProps>;
  templatesDialog?: ComponentType<TemplatesDialogProps>;
  notificationsButton?: ComponentType<{ workspaceId: string }>;
  userMenu?: ComponentType<{ workspaceId: string }>;
  newWorkspaceDialog?: ComponentType<{ onClose: () => void }>;
}

export const workspaceSlots: WorkspaceSlots = {};
