import {
  formatUptime,
  infrastructureServiceDisplayName,
  parseInfrastructureService,
  serviceEnvironmentLabel,
  serviceEnvironmentShortLabel,
  serviceStatusLabel,
  type InfrastructureServiceData,
} from "../../custom/infrastructure-service.ts";
import { normaliseExternalUrl } from "../../custom/links.ts";
import { EditButton } from "./edit-button.tsx";
import { ServerIcon } from "./icons.tsx";
import { keepFromDrag, untranslated } from "./translate.ts";
import type { TranslatedViewProps } from "./uml-class-view.tsx";
import "./custom.css";

function readService(data: unknown): InfrastructureServiceData | null {
  try {
    return parseInfrastructureService(data);
  } catch {
    return null;
  }
}

const uptimeTone = (uptime: number) => (uptime >= 99.9 ? "good" : uptime >= 99 ? "warning" : "bad");

/** An infrastructure service on the canvas: health, environment, runtime details, uptime and its runbook. */
export function InfrastructureServiceView({
  element,
  readOnly,
  darkCanvas,
  lod,
  onEditRequest,
  translate = untranslated,
  locale = "pt-BR",
}: TranslatedViewProps) {
  const tr = translate;
  const parsed = readService(element.data);
  const data = parsed ?? { ...readService({})!, name: element.label };
  const name = tr(infrastructureServiceDisplayName(data));
  const displayName = data.name.trim() || name;
  const status = tr(serviceStatusLabel(data.status));
  const edit = onEditRequest ? (
    <EditButton readOnly={readOnly} label={tr(readOnly ? "Ver detalhes" : "Editar propriedades")} onEditRequest={onEditRequest} />
  ) : null;
  const header = (
    <div className="vb-x-head">
      <ServerIcon />
      <span className="vb-x-title">{displayName}</span>
      <span className="vb-x-status">
        <span className="vb-x-dot" />
        {status}
      </span>
      <span className="vb-x-env">{serviceEnvironmentShortLabel(data.environment)}</span>
      {edit}
    </div>
  );
  const common = {
    className: "vb-x-card vb-x-svc",
    "data-status": data.status,
    "data-environment": data.environment,
    "data-dark": darkCanvas || undefined,
    "data-readonly": readOnly || undefined,
    style: { fontFamily: element.style.fontFamily },
  };
  if (lod === "far") {
    return (
      <div {...common} role="group" aria-label={tr("Serviço {{value1}}: {{value2}}", { value1: displayName, value2: status })}>
        {header}
      </div>
    );
  }
  if (parsed === null) {
    return (
      <div {...common}>
        {header}
        <div className="vb-x-muted">{tr("Dados preservados")}</div>
      </div>
    );
  }
  const runbook = normaliseExternalUrl(data.runbookUrl);
  const tall = element.height >= 190;
  const tags = tall ? data.tags.slice(0, 3) : [];
  const hasDetails =
    data.runtime !== "" ||
    data.port !== null ||
    data.owner !== "" ||
    data.description !== "" ||
    data.uptime !== null ||
    tags.length > 0;
  return (
    <div
      {...common}
      role="group"
      aria-label={tr("Serviço {{value1}}: {{value2}} em {{value3}}", {
        value1: displayName,
        value2: status,
        value3: tr(serviceEnvironmentLabel(data.environment)),
      })}
    >
      {header}
      {(data.runtime || data.port !== null || data.owner) && (
        <div className="vb-x-chips">
          {data.runtime ? <span className="vb-x-chip">{data.runtime}</span> : null}
          {data.port !== null ? (
            <span className="vb-x-chip" title={tr("Porta {{value1}}", { value1: data.port })}>
              :{data.port}
            </span>
          ) : null}
          {data.owner ? <span className="vb-x-chip">{data.owner}</span> : null}
        </div>
      )}
      {data.description ? <p className="vb-x-description">{data.description}</p> : null}
      {data.uptime !== null && (
        <div className="vb-x-uptime" data-tone={uptimeTone(data.uptime)}>
          <span>Uptime</span>
          <strong>{formatUptime(data.uptime, locale)}</strong>
          <meter min={0} max={100} value={data.uptime} aria-label={tr("Uptime de {{value1}}", { value1: displayName })} />
        </div>
      )}
      {tags.length > 0 && (
        <ul className="vb-x-tags" aria-label={tr("Tags do serviço")}>
          {tags.map((tag) => (
            <li key={tag}>{tag}</li>
          ))}
        </ul>
      )}
      {!hasDetails && (
        <div className="vb-x-muted">
          <strong>{tr("Sem detalhes ainda.")}</strong>{" "}
          {readOnly ? tr("Nenhuma informação complementar registrada.") : tr("Edite para adicionar runtime, porta e descrição.")}
        </div>
      )}
      {runbook !== null && (
        <a
          className="vb-x-runbook nodrag nopan"
          href={runbook}
          target="_blank"
          rel="noopener noreferrer"
          aria-label={tr("Abrir runbook de {{value1}} em nova aba", { value1: displayName })}
          onPointerDown={keepFromDrag}
          onMouseDown={keepFromDrag}
          onClick={(event) => {
            if (normaliseExternalUrl(event.currentTarget.href) === null) event.preventDefault();
          }}
        >
          Runbook
        </a>
      )}
    </div>
  );
}
