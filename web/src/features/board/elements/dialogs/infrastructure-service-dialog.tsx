import {
  parseInfrastructureService,
  SERVICE_ENVIRONMENTS,
  SERVICE_STATUSES,
  serviceEnvironmentLabel,
  serviceStatusLabel,
  type InfrastructureServiceData,
  type ServiceEnvironment,
  type ServiceStatus,
} from "@vindra/board";
import { useId, useState } from "react";
import { Input, Textarea, useTranslate } from "../../outside";
import { BoardSelect } from "./board-select";
import { BoardDialogFrame, DialogField } from "./dialog-frame";

export interface InfrastructureServiceDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  data: InfrastructureServiceData;
  readOnly: boolean;
  errorText?: string | null;
  onSave: (data: InfrastructureServiceData) => void;
}

/** Editing an infrastructure service card. */
export function InfrastructureServiceDialog(props: InfrastructureServiceDialogProps) {
  if (!props.open) return null;
  return <InfrastructureServiceForm key={`${props.readOnly}:${JSON.stringify(props.data)}`} {...props} />;
}

const numberText = (value: number | null) => (value === null ? "" : String(value));

function InfrastructureServiceForm({ onOpenChange, data, readOnly, errorText, onSave }: InfrastructureServiceDialogProps) {
  const tr = useTranslate();
  const id = useId();
  const [form, setForm] = useState({
    name: data.name,
    environment: data.environment,
    status: data.status,
    runtime: data.runtime,
    port: numberText(data.port),
    uptime: numberText(data.uptime),
    owner: data.owner,
    runbookUrl: data.runbookUrl,
    tags: data.tags.join(", "),
    description: data.description,
  });
  const [nameError, setNameError] = useState<string | null>(null);
  const [saveError, setSaveError] = useState<string | null>(null);
  const set = (patch: Partial<typeof form>) => setForm((current) => ({ ...current, ...patch }));

  const save = () => {
    if (form.name.trim() === "") {
      setNameError(tr("Informe o nome do serviço."));
      return;
    }
    const port = Number(form.port);
    const uptime = Number(form.uptime);
    try {
      onSave(
        parseInfrastructureService({
          ...form,
          port: form.port.trim() !== "" && Number.isInteger(port) ? port : null,
          uptime: form.uptime.trim() !== "" && Number.isFinite(uptime) ? uptime : null,
          tags: form.tags
            .split(",")
            .map((tag) => tag.trim())
            .filter((tag) => tag !== ""),
        }),
      );
    } catch (error) {
      setSaveError(error instanceof Error && error.message ? error.message : tr("Não foi possível salvar este serviço."));
    }
  };

  const text = (key: "runtime" | "owner", label: string, placeholder?: string) => (
    <DialogField id={`${id}-${key}`} label={label}>
      <Input
        id={`${id}-${key}`}
        value={form[key]}
        maxLength={120}
        placeholder={placeholder}
        readOnly={readOnly}
        onChange={(event) => set({ [key]: event.currentTarget.value })}
      />
    </DialogField>
  );

  return (
    <BoardDialogFrame
      onOpenChange={onOpenChange}
      title={readOnly ? tr("Detalhes do serviço") : tr("Editar serviço")}
      description={tr("Nome, ambiente, saúde e links ficam gravados no próprio card do quadro.")}
      readOnly={readOnly}
      errorText={saveError ?? errorText}
      onSubmit={save}
    >
      <DialogField id={`${id}-name`} label={tr("Nome")} required error={nameError}>
        <Input
          id={`${id}-name`}
          value={form.name}
          maxLength={120}
          readOnly={readOnly}
          aria-invalid={nameError !== null || undefined}
          aria-describedby={nameError ? `${id}-name-error` : undefined}
          onChange={(event) => {
            set({ name: event.currentTarget.value });
            setNameError(null);
          }}
        />
      </DialogField>
      <div className="grid grid-cols-2 gap-3">
        <DialogField id={`${id}-environment`} label={tr("Ambiente")}>
          <BoardSelect
            id={`${id}-environment`}
            value={form.environment}
            onValueChange={(value) => set({ environment: value as ServiceEnvironment })}
            options={SERVICE_ENVIRONMENTS.map((value) => ({ value, label: tr(serviceEnvironmentLabel(value)) }))}
            ariaLabel={tr("Ambiente")}
            disabled={readOnly}
          />
        </DialogField>
        <DialogField id={`${id}-status`} label={tr("Saúde")}>
          <BoardSelect
            id={`${id}-status`}
            value={form.status}
            onValueChange={(value) => set({ status: value as ServiceStatus })}
            options={SERVICE_STATUSES.map((value) => ({ value, label: tr(serviceStatusLabel(value)) }))}
            ariaLabel={tr("Saúde")}
            disabled={readOnly}
          />
        </DialogField>
      </div>
      <div className="grid grid-cols-2 gap-3">
        {text("runtime", tr("Runtime"))}
        <DialogField id={`${id}-port`} label={tr("Porta")}>
          <Input
            id={`${id}-port`}
            type="number"
            min={1}
            max={65535}
            value={form.port}
            readOnly={readOnly}
            onChange={(event) => set({ port: event.currentTarget.value })}
          />
        </DialogField>
        <DialogField id={`${id}-uptime`} label={tr("Uptime (%)")}>
          <Input
            id={`${id}-uptime`}
            type="number"
            min={0}
            max={100}
            step={0.01}
            value={form.uptime}
            readOnly={readOnly}
            onChange={(event) => set({ uptime: event.currentTarget.value })}
          />
        </DialogField>
        {text("owner", tr("Owner"), tr("Time de plataforma"))}
      </div>
      <DialogField id={`${id}-runbook`} label={tr("Runbook")}>
        <Input
          id={`${id}-runbook`}
          type="url"
          inputMode="url"
          spellCheck={false}
          value={form.runbookUrl}
          maxLength={2048}
          readOnly={readOnly}
          onChange={(event) => set({ runbookUrl: event.currentTarget.value })}
        />
      </DialogField>
      <DialogField id={`${id}-tags`} label={tr("Tags")} hint={tr("Separe por vírgulas.")}>
        <Input
          id={`${id}-tags`}
          value={form.tags}
          maxLength={480}
          placeholder={tr("api, pagamentos, crítico")}
          readOnly={readOnly}
          onChange={(event) => set({ tags: event.currentTarget.value })}
        />
      </DialogField>
      <DialogField id={`${id}-description`} label={tr("Descrição")}>
        <Textarea
          id={`${id}-description`}
          value={form.description}
          maxLength={1000}
          rows={3}
          placeholder={tr("O que este serviço faz e o que ele consome.")}
          readOnly={readOnly}
          onChange={(event) => set({ description: event.currentTarget.value })}
        />
      </DialogField>
    </BoardDialogFrame>
  );
}
