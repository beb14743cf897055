import { createCustomElement, type ElementOptions } from "../scene/factories.ts";
import type { ExportPrimitive } from "../scene/registry.ts";
import { defaultElementStyle } from "../scene/style.ts";
import type { CustomElement, JsonObject } from "../scene/types.ts";
import { INFRASTRUCTURE_SERVICE_TYPE } from "./ids.ts";
import { cutText, isHttpUrl, isRecord } from "./text.ts";

/* Infrastructure service cards: a service's environment, health, runtime and links, stored in the element itself. */

export const SERVICE_ENVIRONMENTS = ["dev", "staging", "prod"] as const;
export const SERVICE_STATUSES = ["healthy", "degraded", "down", "unknown"] as const;
export type ServiceEnvironment = (typeof SERVICE_ENVIRONMENTS)[number];
export type ServiceStatus = (typeof SERVICE_STATUSES)[number];

export interface InfrastructureServiceData extends JsonObject {
  name: string;
  environment: ServiceEnvironment;
  status: ServiceStatus;
  runtime: string;
  port: number | null;
  owner: string;
  runbookUrl: string;
  uptime: number | null;
  description: string;
  tags: string[];
}

const ENVIRONMENTS: Record<ServiceEnvironment, { label: string; short: string; color: string }> = {
  dev: { label: "Desenvolvimento", short: "DEV", color: "#2f6f86" },
  staging: { label: "Homologação", short: "STAGING", color: "#8a5a2b" },
  prod: { label: "Produção", short: "PROD", color: "#2f6b45" },
};
const STATUSES: Record<ServiceStatus, { label: string; color: string }> = {
  healthy: { label: "Saudável", color: "#2f6b45" },
  degraded: { label: "Degradado", color: "#8a5a2b" },
  down: { label: "Fora do ar", color: "#8f2739" },
  unknown: { label: "Desconhecido", color: "#5f5a6b" },
};

export const serviceEnvironmentLabel = (environment: ServiceEnvironment): string => ENVIRONMENTS[environment].label;
export const serviceEnvironmentShortLabel = (environment: ServiceEnvironment): string => ENVIRONMENTS[environment].short;
export const serviceEnvironmentColor = (environment: ServiceEnvironment): string => ENVIRONMENTS[environment].color;
export const serviceStatusLabel = (status: ServiceStatus): string => STATUSES[status].label;
export const serviceStatusColor = (status: ServiceStatus): string => STATUSES[status].color;

function tags(value: unknown): string[] {
  if (!Array.isArray(value)) return [];
  const seen = new Set<string>();
  for (const entry of value) {
    const tag = cutText(entry, 40);
    if (tag !== "") seen.add(tag);
    if (seen.size === 12) break;
  }
  return [...seen];
}

export function parseInfrastructureService(value: unknown): InfrastructureServiceData {
  if (!isRecord(value)) throw new Error("Os dados do serviço de infraestrutura precisam ser um objeto.");
  const port = value.port;
  const uptime = value.uptime;
  const runbook = typeof value.runbookUrl === "string" ? value.runbookUrl.trim() : "";
  return {
    name: cutText(value.name, 120),
    environment: (SERVICE_ENVIRONMENTS as readonly unknown[]).includes(value.environment)
      ? (value.environment as ServiceEnvironment)
      : "dev",
    status: (SERVICE_STATUSES as readonly unknown[]).includes(value.status) ? (value.status as ServiceStatus) : "unknown",
    runtime: cutText(value.runtime, 120),
    port: Number.isInteger(port) && (port as number) >= 1 && (port as number) <= 65535 ? (port as number) : null,
    owner: cutText(value.owner, 120),
    runbookUrl: runbook.length >= 1 && runbook.length <= 2048 && isHttpUrl(runbook) ? runbook : "",
    uptime:
      typeof uptime === "number" && Number.isFinite(uptime) ? Math.round(Math.min(100, Math.max(0, uptime)) * 100) / 100 : null,
    description: cutText(value.description, 1000),
    tags: tags(value.tags),
  };
}

export function defaultInfrastructureService(overrides: Partial<InfrastructureServiceData> = {}): InfrastructureServiceData {
  return parseInfrastructureService({
    name: "",
    environment: "dev",
    status: "unknown",
    runtime: "",
    port: null,
    owner: "",
    runbookUrl: "",
    uptime: null,
    description: "",
    tags: [],
    ...overrides,
  });
}

export const infrastructureServiceDisplayName = (data: Pick<InfrastructureServiceData, "name">): string =>
  data.name.trim() || "Serviço";

export function formatUptime(value: number, locale: string): string {
  const rounded = Math.round(value * 100) / 100;
  return `${new Intl.NumberFormat(locale, { maximumFractionDigits: 2 }).format(rounded)}%`;
}

export interface InfrastructureServiceElementOptions extends ElementOptions {
  id?: string;
}

export function createInfrastructureServiceElement(
  data: unknown,
  options: InfrastructureServiceElementOptions = {},
): CustomElement {
  const parsed = parseInfrastructureService(data);
  const element = createCustomElement(INFRASTRUCTURE_SERVICE_TYPE, {
    ...options,
    width: options.width ?? 300,
    height: options.height ?? 170,
    style: defaultElementStyle({
      fill: "#f5f8fb",
      stroke: "#4a627a",
      strokeWidth: 1,
      borderRadius: 12,
      textAlign: "left",
      fontSize: 12,
      ...options.style,
    }),
    schemaVersion: 1,
    label: infrastructureServiceDisplayName(parsed),
    data: parsed,
  });
  return options.id === undefined ? element : { ...element, id: options.id };
}

export function exportInfrastructureService(element: CustomElement, locale = "pt-BR"): ExportPrimitive[] {
  const { x, y, width, height } = element;
  const font = element.style.fontFamily;
  let data: InfrastructureServiceData;
  try {
    data = parseInfrastructureService(element.data);
  } catch {
    data = defaultInfrastructureService({ name: element.label || "Serviço" });
  }
  const s = Math.max(1, width - 24);
  const a = serviceStatusColor(data.status);
  const o = serviceEnvironmentColor(data.environment);
  const text = (fields: Omit<Extract<ExportPrimitive, { kind: "text" }>, "kind" | "fontFamily">): ExportPrimitive => ({
    kind: "text",
    fontFamily: font,
    ...fields,
  });
  const primitives: ExportPrimitive[] = [
    { kind: "rect", x, y, width, height, fill: "#f7f9fc", stroke: "#4a627a", strokeWidth: 1, radius: 12 },
    { kind: "rect", x, y, width, height: 3, fill: a, strokeWidth: 0, radius: 0 },
    text({
      x: x + Math.max(12, width - 12 - 72),
      y: y + 9,
      width: Math.min(72, s),
      height: 12,
      text: serviceEnvironmentShortLabel(data.environment),
      color: o,
      fontSize: 8,
      align: "right",
      verticalAlign: "top",
      bold: true,
      maxLines: 1,
    }),
    text({
      x: x + 12,
      y: y + 8,
      width: Math.max(1, s - 78),
      height: 20,
      text: infrastructureServiceDisplayName(data),
      color: "#2f2a3d",
      fontSize: 14,
      bold: true,
      maxLines: 1,
    }),
    { kind: "rect", x: x + 12, y: y + 34, width: 6, height: 6, fill: a, strokeWidth: 0, radius: 3 },
    text({
      x: x + 22,
      y: y + 30,
      width: Math.max(1, s - 10),
      height: 12,
      text: serviceStatusLabel(data.status),
      color: a,
      fontSize: 10,
      bold: true,
    }),
  ];
  const details = [data.runtime, data.port === null ? "" : `:${data.port}`, data.owner].filter((part) => part !== "");
  if (details.length > 0) {
    primitives.push(
      text({
        x: x + 12,
        y: y + 47,
        width: s,
        height: 13,
        text: details.join(" · "),
        color: "#4d4a57",
        fontSize: 9.5,
        maxLines: 1,
      }),
    );
  }
  if (data.description !== "" && height >= 120) {
    primitives.push(
      text({
        x: x + 12,
        y: y + 63,
        width: s,
        height: Math.max(1, Math.min(30, height - 100)),
        text: data.description,
        color: "#4d4a57",
        fontSize: 9,
        maxLines: 2,
      }),
    );
  }
  if (data.uptime !== null && height >= 100) {
    primitives.push(
      text({
        x: x + 12,
        y: y + height - 31,
        width: s,
        height: 12,
        text: `Uptime ${formatUptime(data.uptime, locale)}`,
        color: a,
        fontSize: 8.5,
        bold: true,
      }),
      { kind: "rect", x: x + 12, y: y + height - 14, width: s, height: 4, fill: "#e3e8ef", strokeWidth: 0, radius: 2 },
      {
        kind: "rect",
        x: x + 12,
        y: y + height - 14,
        width: Math.max(1, (s * data.uptime) / 100),
        height: 4,
        fill: a,
        strokeWidth: 0,
        radius: 2,
      },
    );
  }
  return primitives;
}
