// What the board screen derives from its document state and its real-time channel: read-only and the state indicator.

/** The real-time channel's status as the screen reads it; anything unknown counts as an error. */
export type RealtimeStatus = string;

export type BoardIndicator = "loading" | "saving" | "saved" | "offline" | "error";

export interface ReadOnlyInputs {
  routeReadOnly: boolean;
  recoveryRequired: boolean;
  sceneLoaded: boolean;
  realtimeCreated: boolean;
  realtimeStatus: RealtimeStatus;
}

/** The board edits only when the route allows it, no draft awaits a choice, and the channel exists and was not revoked. */
export function effectiveReadOnly(input: ReadOnlyInputs): boolean {
  return (
    input.routeReadOnly ||
    input.recoveryRequired ||
    (input.sceneLoaded && !input.realtimeCreated) ||
    input.realtimeStatus === "revoked"
  );
}

export interface IndicatorInputs {
  loading: boolean;
  realtimeStatus: RealtimeStatus;
  pending: number;
  recoveryRequired: boolean;
}

const SAVING_STATUSES = new Set(["saving", "syncing", "connecting", "idle"]);

export function boardIndicator(input: IndicatorInputs): BoardIndicator {
  if (input.loading) return "loading";
  const status = input.realtimeStatus;
  if (status === "saved") return input.pending > 0 ? "saving" : "saved";
  if (SAVING_STATUSES.has(status)) return "saving";
  if (status === "offline") return "offline";
  return "error";
}

/** The indicator's text, in Portuguese (the screen translates it). */
export function indicatorText(indicator: BoardIndicator, recoveryRequired: boolean): string {
  switch (indicator) {
    case "loading":
      return "Abrindo…";
    case "saving":
      return "Salvando para a equipe...";
    case "saved":
      return "Salvo para todos";
    case "offline":
      return "Sem conexão — alterações pendentes";
    case "error":
      return recoveryRequired ? "Rascunho pendente" : "Falha ao salvar";
  }
}

export interface SyncBannerInputs {
  realtimeStatus: RealtimeStatus;
  realtimeError: string | null;
  recoveryRequired: boolean;
}

/** The sync banner's title and text, or null when there is nothing to say. */
export function syncBanner(input: SyncBannerInputs): { title: string; text: string } | null {
  const status = input.realtimeStatus;
  const error = input.realtimeError?.trim() ? input.realtimeError : null;
  const text =
    status === "offline"
      ? "Sem conexão em tempo real. As edições continuam neste dispositivo e serão reenviadas ao reconectar."
      : status === "revoked"
        ? "Seu acesso de edição a este quadro foi removido. Recarregue para verificar."
        : status === "error"
          ? (error ?? "Não foi possível sincronizar o quadro. Recarregue e tente novamente.")
          : error;
  if (!text) return null;
  const title =
    status === "offline"
      ? "Sem conexão"
      : input.recoveryRequired
        ? "Rascunho local encontrado"
        : status === "revoked"
          ? "Acesso removido"
          : "Falha ao salvar";
  return { title, text };
}
