import { describe, expect, it } from "vitest";
import { boardIndicator, effectiveReadOnly, indicatorText, syncBanner } from "./state";

describe("board state indicator", () => {
  const cases: [string, { loading?: boolean; status: string; pending?: number; recovery?: boolean }, string, string][] = [
    ["still loading", { loading: true, status: "saved" }, "loading", "Abrindo…"],
    ["saved with ops pending", { status: "saved", pending: 3 }, "saving", "Salvando para a equipe..."],
    ["saved, nothing pending", { status: "saved" }, "saved", "Salvo para todos"],
    ["saving", { status: "saving" }, "saving", "Salvando para a equipe..."],
    ["syncing", { status: "syncing" }, "saving", "Salvando para a equipe..."],
    ["connecting", { status: "connecting" }, "saving", "Salvando para a equipe..."],
    ["idle", { status: "idle" }, "saving", "Salvando para a equipe..."],
    ["offline", { status: "offline", pending: 2 }, "offline", "Sem conexão — alterações pendentes"],
    ["revoked", { status: "revoked" }, "error", "Falha ao salvar"],
    ["error with a draft awaiting", { status: "error", recovery: true }, "error", "Rascunho pendente"],
    ["an unknown status", { status: "weird" }, "error", "Falha ao salvar"],
  ];
  it.each(cases)("%s", (_name, input, value, text) => {
    const indicator = boardIndicator({
      loading: input.loading ?? false,
      realtimeStatus: input.status,
      pending: input.pending ?? 0,
      recoveryRequired: input.recovery ?? false,
    });
    expect(indicator).toBe(value);
    expect(indicatorText(indicator, input.recovery ?? false)).toBe(text);
  });
});

describe("effective read-only", () => {
  const base = {
    routeReadOnly: false,
    recoveryRequired: false,
    sceneLoaded: true,
    realtimeCreated: true,
    realtimeStatus: "saved",
  };
  it.each([
    ["editable", {}, false],
    ["the route is read-only", { routeReadOnly: true }, true],
    ["a draft awaits recovery", { recoveryRequired: true }, true],
    ["scene loaded, channel not created yet", { realtimeCreated: false }, true],
    ["still loading without a channel", { sceneLoaded: false, realtimeCreated: false }, false],
    ["access revoked", { realtimeStatus: "revoked" }, true],
  ])("%s", (_name, change, expected) => {
    expect(effectiveReadOnly({ ...base, ...change })).toBe(expected);
  });
});

describe("sync banner", () => {
  it("says nothing while healthy and names each trouble", () => {
    expect(syncBanner({ realtimeStatus: "saved", realtimeError: null, recoveryRequired: false })).toBeNull();
    expect(syncBanner({ realtimeStatus: "offline", realtimeError: "x", recoveryRequired: true })?.title).toBe("Sem conexão");
    expect(syncBanner({ realtimeStatus: "revoked", realtimeError: null, recoveryRequired: false })).toEqual({
      title: "Acesso removido",
      text: "Seu acesso de edição a este quadro foi removido. Recarregue para verificar.",
    });
    expect(syncBanner({ realtimeStatus: "error", realtimeError: "", recoveryRequired: true })).toEqual({
      title: "Rascunho local encontrado",
      text: "Não foi possível sincronizar o quadro. Recarregue e tente novamente.",
    });
    expect(syncBanner({ realtimeStatus: "saving", realtimeError: "Lento", recoveryRequired: false })).toEqual({
      title: "Falha ao salvar",
      text: "Lento",
    });
  });
});
