import type { Locale } from "../locales";

/*
 * The texts a sticky note's window shows, in each language. Every note is a page of its own in the main
 * window's web process, so they are a module of their own that a note loads alone; the key catalogs of every
 * language take them in.
 */

export const stickyNoteKeysPtBR = {
  "common.saving": "Salvando…",
  "common.saved": "Salvo",
  "common.loading": "Carregando…",
  "common.retry": "Tentar novamente",
  "desktop.stickyTitle": "Nota adesiva",
  "desktop.stickyPlaceholder": "Escreva sua nota…",
  "desktop.stickyDirty": "Alterações não salvas",
  "desktop.stickySaveError": "Não foi possível salvar a nota.",
  "desktop.stickyConflictStatus": "Conflito",
  "desktop.stickyConflict": "A página foi alterada em outro lugar. Recarregue para continuar.",
  "desktop.stickyReload": "Recarregar",
  "desktop.stickyUnavailable": "Esta nota não está disponível ou você perdeu o acesso.",
  "desktop.stickySignIn": "Entre no Vindra para ver esta nota.",
  "desktop.stickyReadOnly": "Somente leitura",
  "desktop.stickyPin": "Fixar no topo",
  "desktop.stickyUnpin": "Desafixar",
  "desktop.stickyPinError": "Não foi possível alterar a fixação da nota.",
  "desktop.stickyClose": "Fechar nota",
  "desktop.stickyCloseError": "Não foi possível salvar antes de fechar. A nota continua aberta.",
  "desktop.stickyOpenPage": "Abrir página",
  "desktop.stickyLoading": "Abrindo nota…",
  "desktop.stickyLoadError": "Não foi possível abrir a nota.",
  "desktop.stickyDraftFound": "Há uma alteração local não salva de outra sessão.",
  "desktop.stickyUseDraft": "Usar texto local",
  "desktop.stickyDiscardDraft": "Descartar",
  "desktop.openError": "Não foi possível abrir o documento na janela principal.",
} as const satisfies Record<string, string>;

export type StickyNoteKey = keyof typeof stickyNoteKeysPtBR;

export const stickyNoteKeysEn: Readonly<Record<StickyNoteKey, string>> = {
  "common.saving": "Saving…",
  "common.saved": "Saved",
  "common.loading": "Loading…",
  "common.retry": "Try again",
  "desktop.stickyTitle": "Sticky note",
  "desktop.stickyPlaceholder": "Write your note…",
  "desktop.stickyDirty": "Unsaved changes",
  "desktop.stickySaveError": "Could not save the note.",
  "desktop.stickyConflictStatus": "Conflict",
  "desktop.stickyConflict": "The page was changed elsewhere. Reload to continue.",
  "desktop.stickyReload": "Reload",
  "desktop.stickyUnavailable": "This note is not available or you lost access to it.",
  "desktop.stickySignIn": "Sign in to Vindra to see this note.",
  "desktop.stickyReadOnly": "Read only",
  "desktop.stickyPin": "Keep on top",
  "desktop.stickyUnpin": "Unpin",
  "desktop.stickyPinError": "Could not change whether the note stays on top.",
  "desktop.stickyClose": "Close note",
  "desktop.stickyCloseError": "Could not save before closing. The note stays open.",
  "desktop.stickyOpenPage": "Open page",
  "desktop.stickyLoading": "Opening note…",
  "desktop.stickyLoadError": "Could not open the note.",
  "desktop.stickyDraftFound": "There is an unsaved local change from another session.",
  "desktop.stickyUseDraft": "Use local text",
  "desktop.stickyDiscardDraft": "Discard",
  "desktop.openError": "Could not open the document in the main window.",
};

export const stickyNoteKeysEs: Readonly<Record<StickyNoteKey, string>> = {
  "common.saving": "Guardando…",
  "common.saved": "Guardado",
  "common.loading": "Cargando…",
  "common.retry": "Intentar de nuevo",
  "desktop.stickyTitle": "Nota adhesiva",
  "desktop.stickyPlaceholder": "Escribe tu nota…",
  "desktop.stickyDirty": "Cambios sin guardar",
  "desktop.stickySaveError": "No se pudo guardar la nota.",
  "desktop.stickyConflictStatus": "Conflicto",
  "desktop.stickyConflict": "La página se modificó en otro lugar. Recarga para continuar.",
  "desktop.stickyReload": "Recargar",
  "desktop.stickyUnavailable": "Esta nota no está disponible o perdiste el acceso.",
  "desktop.stickySignIn": "Inicia sesión en Vindra para ver esta nota.",
  "desktop.stickyReadOnly": "Solo lectura",
  "desktop.stickyPin": "Fijar arriba",
  "desktop.stickyUnpin": "Desfijar",
  "desktop.stickyPinError": "No se pudo cambiar la fijación de la nota.",
  "desktop.stickyClose": "Cerrar nota",
  "desktop.stickyCloseError": "No se pudo guardar antes de cerrar. La nota sigue abierta.",
  "desktop.stickyOpenPage": "Abrir página",
  "desktop.stickyLoading": "Abriendo nota…",
  "desktop.stickyLoadError": "No se pudo abrir la nota.",
  "desktop.stickyDraftFound": "Hay un cambio local sin guardar de otra sesión.",
  "desktop.stickyUseDraft": "Usar texto local",
  "desktop.stickyDiscardDraft": "Descartar",
  "desktop.openError": "No se pudo abrir el documento en la ventana principal.",
};

export const stickyNoteKeys: Readonly<Record<Locale, Readonly<Record<StickyNoteKey, string>>>> = {
  "pt-BR": stickyNoteKeysPtBR,
  en: stickyNoteKeysEn,
  es: stickyNoteKeysEs,
};
