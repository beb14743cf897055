import type { McpProposal, McpProposalStatus } from "@vindra/contract/content";
import type { Countdown } from "./proposal-rules";

type Translate = (text: string, params?: Record<string, string | number>) => string;

export type StatusTone = "neutral" | "positive" | "muted" | "warning";

export function statusTexts(tr: Translate): Record<McpProposalStatus, { label: string; hint: string; tone: StatusTone }> {
  return {
    pending: { label: tr("Aguardando revisão"), hint: tr("Nada foi alterado ainda. Revise a prévia e decida."), tone: "neutral" },
    applying: {
      label: tr("Aplicando"),
      hint: tr("A aplicação está em andamento. Recarregue para conferir o recibo."),
      tone: "neutral",
    },
    applied: {
      label: tr("Aplicada"),
      hint: tr("Alteração persistida. Reabra o documento para confirmar o conteúdo."),
      tone: "positive",
    },
    rejected: { label: tr("Rejeitada"), hint: tr("A proposta foi rejeitada e o documento não foi alterado."), tone: "muted" },
    expired: {
      label: tr("Expirada"),
      hint: tr("A proposta expirou sem alterar o documento. Peça uma nova ao assistente."),
      tone: "warning",
    },
    conflict: {
      label: tr("Conflito"),
      hint: tr("A base mudou ou o conteúdo revisado não corresponde. Nada foi aplicado."),
      tone: "warning",
    },
    failed: {
      label: tr("Falhou"),
      hint: tr("A aplicação não foi concluída. Releia o documento antes de tentar de novo."),
      tone: "warning",
    },
  };
}

export function kindLabel(kind: McpProposal["kind"], tr: Translate): string {
  return kind === "board" ? tr("Quadro") : kind === "document" ? tr("Criação") : tr("Página");
}

export function operationLabel(operation: string | null, tr: Translate): string {
  switch (operation) {
    case "add_text":
      return tr("Adicionar texto");
    case "add_note":
      return tr("Adicionar nota");
    case "add_card":
      return tr("Adicionar cartão");
    case "add_shape":
      return tr("Adicionar forma");
    case "add_frame":
      return tr("Adicionar seção");
    case "add_reference":
      return tr("Adicionar referência");
    case "add_image":
      return tr("Adicionar imagem");
    case "update_element":
      return tr("Atualizar elemento");
    case "connect_elements":
      return tr("Conectar elementos");
    case "insert_block":
      return tr("Inserir bloco");
    case "insert_blocks":
      return tr("Inserir blocos");
    case "insert_reference":
      return tr("Inserir referência");
    case "append_text":
      return tr("Acrescentar texto");
    case "set_block_text":
      return tr("Substituir texto do bloco");
    case "delete_block":
      return tr("Remover bloco");
    case "create_document":
      return tr("Criar documento");
    default:
      return operation ?? "";
  }
}

export function blockedReasonText(reason: string | null | undefined, tr: Translate): string {
  switch (reason) {
    case "expired":
      return tr("A proposta expirou. Peça uma nova ao assistente.");
    case "no-edit-access":
      return tr("Você perdeu a permissão de edição deste documento. Nada será aplicado.");
    case "connection":
      return tr("A conexão ou as permissões mudaram. Revise a conexão e peça uma nova proposta.");
    case "targets":
      return tr("Os alvos da conexão mudaram e não incluem mais este documento. Ajuste a conexão ou peça uma nova proposta.");
    case "disabled":
      return tr("A aplicação está desativada neste servidor. A rejeição continua disponível.");
    default:
      return tr("A proposta não pode ser aplicada agora. Recarregue a revisão.");
  }
}

export function countdownText(left: Countdown | null, tr: Translate): string | null {
  if (left === null) return null;
  switch (left.kind) {
    case "expired":
      return tr("expirou");
    case "under-minute":
      return tr("expira em < 1 min");
    case "minutes":
      return tr("expira em {{value1}} min", { value1: left.value });
    case "hours":
      return tr("expira em {{value1}} h", { value1: left.value });
  }
}
