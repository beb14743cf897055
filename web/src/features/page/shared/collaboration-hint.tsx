import type { ReactNode } from "react";
import { Button, useTranslate } from "../outside";
import type { PageScreenState } from "../session/page-session";

/** What the page says about its shared editing, above the editor. */
export function CollaborationHint({
  room,
  collaborative,
  stayLocal,
  onReload,
  onRetry,
}: {
  room: PageScreenState["room"];
  collaborative: boolean;
  stayLocal: boolean;
  onReload: () => void;
  /** Asks the room to try again, or reloads when there is no room. */
  onRetry: () => void;
}) {
  const tr = useTranslate();
  if (room.authPending) return <Hint text={tr("Verificando sessão…")} />;
  if (!room.enabled) return null;
  if (room.seedConflict) {
    return (
      <Hint text={tr("Esta página foi inicializada em outra sessão. Recarregue para continuar sem duplicar o conteúdo.")}>
        <Button size="xs" variant="outline" onClick={onReload}>
          {tr("Recarregar")}
        </Button>
      </Hint>
    );
  }
  if (collaborative && !room.seeded) return <Hint text={tr("Preparando a edição colaborativa…")} />;
  if (stayLocal)
    return (
      <Hint text={tr("Edições locais salvas. Esta aba segue sem colaboração em tempo real para não sobrescrever o conteúdo.")} />
    );
  if (!collaborative && room.status === "offline")
    return <Hint text={tr("Colaboração indisponível; suas edições continuam sendo salvas normalmente.")} />;
  if (room.status === "error") {
    const text = collaborative
      ? tr("A colaboração caiu; as alterações ainda não confirmadas continuam neste navegador.")
      : tr("Colaboração indisponível; suas edições continuam sendo salvas normalmente.");
    return (
      <Hint text={text}>
        <Button size="xs" variant="outline" onClick={onRetry}>
          {tr("Tentar novamente")}
        </Button>
      </Hint>
    );
  }
  return null;
}

function Hint({ text, children }: { text: string; children?: ReactNode }) {
  return (
    <div
      data-collaboration-hint=""
      className="mb-3 flex items-center gap-2 rounded-md border px-3 py-2 text-sm text-muted-foreground"
    >
      <p className="flex-1">{text}</p>
      {children}
    </div>
  );
}
