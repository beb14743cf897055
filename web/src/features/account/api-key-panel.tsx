import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import { ChevronDownIcon } from "lucide-react";
import { forwardRef, useState, type FocusEvent } from "react";
import { createMcpApiKeyMutation, mcpSetupQuery } from "../../api/assistant";
import { apiErrorMessage } from "../../api/client/messages";
import { useNotice } from "../../frame/notices/notice-provider";
import { useLocale, useTranslate } from "../../i18n/locale-context";
import { Button } from "../../ui/button";
import { Input } from "../../ui/input";
import { Label } from "../../ui/label";
import { copyText } from "../workspace";

const LABEL_MAX = 120;

/** The key a creation answered; it lives only here, in this screen's memory, until dismissed. */
interface ShownKey {
  apiKey: string;
  expiresAt: string;
}

const selectAll = (event: FocusEvent<HTMLInputElement>) => event.currentTarget.select();

function useCopy() {
  const tr = useTranslate();
  const { notify } = useNotice();
  return async (text: string) => {
    if (await copyText(text)) notify(tr("Copiado."), "success");
    else notify(tr("Não foi possível copiar. Selecione o texto e copie manualmente."));
  };
}

function ServerAddress() {
  const tr = useTranslate();
  const copy = useCopy();
  const setup = useQuery(mcpSetupQuery());
  if (setup.isPending) return <p className="text-sm text-muted-foreground">{tr("Carregando o endereço do servidor…")}</p>;
  if (setup.isError) {
    return (
      <p className="text-sm text-destructive">
        {tr("Não foi possível carregar o endereço. Atualize a página para tentar novamente.")}
      </p>
    );
  }
  const address = setup.data.serverUrl;
  if (address === null)
    return (
      <p className="text-sm text-muted-foreground">{tr("O endereço público do MCP não está configurado neste ambiente.")}</p>
    );
  return (
    <div className="grid gap-1.5">
      <Label htmlFor="mcp-server-address">{tr("Endereço do servidor MCP")}</Label>
      <div className="flex gap-2">
        <Input id="mcp-server-address" readOnly value={address} onFocus={selectAll} />
        <Button variant="outline" onClick={() => void copy(address)}>
          {tr("Copiar endereço")}
        </Button>
      </div>
      <p className="text-xs text-muted-foreground">{tr("Use Streamable HTTP e autenticação Bearer.")}</p>
    </div>
  );
}

/** "Outros aplicativos": the server address, the creation of an API key and the key, shown once. */
export const ApiKeyPanel = forwardRef<HTMLHeadingElement, { open: boolean; onOpenChange: (open: boolean) => void }>(
  function ApiKeyPanel({ open, onOpenChange }, headingRef) {
    const tr = useTranslate();
    const { formatDateTime } = useLocale();
    const { notify } = useNotice();
    const copy = useCopy();
    const client = useQueryClient();
    const create = useMutation(createMcpApiKeyMutation(client));
    const [label, setLabel] = useState("");
    const [shown, setShown] = useState<ShownKey | null>(null);
    const trimmed = label.trim();

    const submit = () => {
      if (trimmed === "" || create.isPending) return;
      create.mutate(trimmed, {
        onSuccess: (answer) => {
          setShown({ apiKey: answer.apiKey, expiresAt: answer.expiresAt });
          // The key lives in this panel's state alone, not in the mutation's.
          create.reset();
          setLabel("");
          notify(tr("Chave criada. Escolha os acessos e aprove a conexão abaixo."), "success");
        },
        onError: (error) => notify(apiErrorMessage(error, tr("Não foi possível criar a chave."))),
      });
    };

    return (
      <section data-api-key-panel="" className="rounded-lg border">
        <button
          type="button"
          aria-expanded={open}
          className="flex w-full items-center justify-between gap-2 px-4 py-3 text-left"
          onClick={() => onOpenChange(!open)}
        >
          <span>
            <span className="block text-xs text-muted-foreground">{tr("Outros aplicativos")}</span>
            <h3 ref={headingRef} tabIndex={-1} className="font-medium outline-none">
              {tr("Conectar com chave de API")}
            </h3>
          </span>
          <ChevronDownIcon aria-hidden className={open ? "size-4 rotate-180" : "size-4"} />
        </button>
        {open && (
          <div className="grid gap-4 border-t px-4 py-4">
            <p className="text-sm text-muted-foreground">
              {tr("Crie a chave, aprove o acesso abaixo e cole a chave e o endereço no aplicativo.")}
            </p>
            <ServerAddress />
            <form
              className="grid gap-1.5"
              onSubmit={(event) => {
                event.preventDefault();
                submit();
              }}
            >
              <Label htmlFor="mcp-key-label">{tr("Nome para reconhecer a conexão")}</Label>
              <div className="flex gap-2">
                <Input
                  id="mcp-key-label"
                  value={label}
                  maxLength={LABEL_MAX}
                  placeholder={tr("Ex.: Meu aplicativo")}
                  onChange={(event) => setLabel(event.target.value)}
                />
                <Button type="submit" disabled={trimmed === "" || create.isPending}>
                  {create.isPending ? tr("Criando…") : tr("Criar chave de API")}
                </Button>
              </div>
            </form>
            {shown !== null && (
              <div data-api-key="" className="grid gap-2 rounded-md border border-amber-500/40 bg-amber-500/10 p-3">
                <Label htmlFor="mcp-api-key">{tr("Sua chave de API")}</Label>
                <Input
                  id="mcp-api-key"
                  readOnly
                  value={shown.apiKey}
                  onFocus={selectAll}
                  autoComplete="off"
                  autoCorrect="off"
                  autoCapitalize="off"
                  spellCheck={false}
                  data-1p-ignore=""
                  className="font-mono text-xs"
                />
                <p className="text-sm">
                  {tr("Guarde a chave em local seguro. Ela expira em {{date}} e não poderá ser exibida novamente.", {
                    date: formatDateTime(shown.expiresAt, { dateStyle: "short", timeStyle: "short" }),
                  })}
                </p>
                <div className="flex flex-wrap gap-2">
                  <Button variant="outline" onClick={() => void copy(shown.apiKey)}>
                    {tr("Copiar chave")}
                  </Button>
                  <Button onClick={() => setShown(null)}>{tr("Já guardei a chave")}</Button>
                </div>
              </div>
            )}
          </div>
        )}
      </section>
    );
  },
);
