import { INFRASTRUCTURE_SERVICE_TYPE } from "../../custom/ids.ts";
import { createInfrastructureServiceElement, defaultInfrastructureService } from "../../custom/infrastructure-service.ts";
import { defaultElementStyle } from "../../scene/style.ts";
import type { FrameElement } from "../../scene/types.ts";
import type { ShapeId } from "../../shapes/catalogue.ts";
import type { LibraryItem, LibraryManifest } from "../types.ts";
import { connector, fragmentItem, shapeElement, shapeItems, type Role } from "./factory.ts";

/* The infrastructure library: network, services, messaging and data pieces, and two architecture models. */

const ROLES = {
  rede: { fill: "#eef4fb", stroke: "#2f5f8a" },
  aplicacao: { fill: "#eef8f4", stroke: "#2f6b45" },
  dados: { fill: "#f3f0fb", stroke: "#5b46c4" },
  integracao: { fill: "#fdf4e7", stroke: "#8a5a2b" },
} satisfies Record<string, Role>;

const BASE = { borderRadius: 10, fontSize: 13 };
const shape = shapeItems(BASE);
const styleOf = (role: Role) => defaultElementStyle({ ...role, ...BASE, textAlign: "center" });

const piece = (
  id: string,
  x: number,
  y: number,
  size: [number, number],
  shapeId: ShapeId,
  label: string,
  role: Role,
  zIndex: number,
) => shapeElement({ id, x, y, width: size[0], height: size[1], shape: shapeId, label, zIndex, style: styleOf(role) });

const serviceCard = (id: string, name: string, x: number, y: number, zIndex: number) => ({
  ...createInfrastructureServiceElement(defaultInfrastructureService({ name }), { id, x, y, width: 300, height: 170 }),
  zIndex,
});

function frame(id: string, label: string, size: [number, number]): FrameElement {
  return {
    id,
    x: 0,
    y: 0,
    width: size[0],
    height: size[1],
    rotation: 0,
    zIndex: 1,
    locked: false,
    style: defaultElementStyle({
      fill: "transparent",
      stroke: ROLES.rede.stroke,
      strokeStyle: "dashed",
      strokeWidth: 1,
      borderRadius: 16,
      fontSize: 13,
      textAlign: "left",
    }),
    type: "frame",
    label,
  };
}

const sides = { sourceHandle: "right", targetHandle: "left" } as const;

function requestFlow(): LibraryItem {
  const elements = [
    piece("request-internet", 0, 65, [190, 100], "cloud", "Internet", ROLES.rede, 1),
    piece("request-balancer", 227, 65, [200, 100], "infra-load-balancer", "Load balancer", ROLES.rede, 2),
    serviceCard("request-service", "API", 464, 30, 3),
    piece("request-database", 800, 60, [160, 110], "database", "Banco de dados", ROLES.dados, 4),
  ];
  const edges = [
    connector({
      id: "request-e1",
      source: "request-internet",
      target: "request-balancer",
      curve: "straight",
      zIndex: 1,
      ...sides,
    }),
    connector({
      id: "request-e2",
      source: "request-balancer",
      target: "request-service",
      curve: "straight",
      zIndex: 2,
      ...sides,
    }),
    connector({
      id: "request-e3",
      source: "request-service",
      target: "request-database",
      curve: "straight",
      zIndex: 3,
      ...sides,
    }),
  ];
  return fragmentItem("request-flow", "Fluxo de requisição", "Modelos", [960, 230], elements, edges);
}

function environment(): LibraryItem {
  const elements = [
    frame("environment-vpc", "VPC de produção", [640, 340]),
    serviceCard("environment-service", "Serviço", 40, 100, 2),
    piece("environment-database", 440, 130, [160, 110], "database", "Banco de dados", ROLES.dados, 3),
  ];
  const edges = [
    connector({
      id: "environment-link",
      source: "environment-service",
      target: "environment-database",
      curve: "step",
      zIndex: 1,
      ...sides,
    }),
  ];
  return fragmentItem("environment", "Ambiente de produção", "Modelos", [640, 340], elements, edges);
}

const service: LibraryItem = {
  id: "service",
  title: "Serviço",
  category: "Aplicação",
  size: { width: 300, height: 170 },
  entry: {
    kind: "registeredType",
    type: INFRASTRUCTURE_SERVICE_TYPE,
    initialData: defaultInfrastructureService({ name: "Serviço" }),
  },
};

export const INFRASTRUCTURE_LIBRARY: LibraryManifest = {
  formatVersion: 1,
  id: "vindra.infrastructure",
  version: "0.3.0",
  name: "Infraestrutura",
  description: "Rede, serviços, mensageria, dados e modelos de arquitetura.",
  license: "Proprietary",
  compatibility: { board: ">=0.1 <1" },
  items: [
    shape({ id: "internet", title: "Internet", category: "Rede", size: [190, 100], shape: "cloud", role: ROLES.rede }),
    fragmentItem("vpc", "VPC", "Rede", [420, 260], [frame("vpc-shape", "VPC", [420, 260])]),
    shape({ id: "gateway", title: "Gateway", category: "Rede", size: [200, 110], shape: "infra-gateway", role: ROLES.rede }),
    shape({
      id: "load-balancer",
      title: "Load balancer",
      category: "Rede",
      size: [200, 100],
      shape: "infra-load-balancer",
      role: ROLES.rede,
    }),
    service,
    shape({
      id: "queue",
      title: "Fila",
      category: "Integração",
      size: [190, 110],
      shape: "infra-queue",
      role: ROLES.integracao,
      style: { borderRadius: 8 },
    }),
    shape({
      id: "topic",
      title: "Tópico",
      category: "Integração",
      size: [150, 110],
      shape: "infra-topic",
      role: ROLES.integracao,
    }),
    shape({ id: "database", title: "Banco de dados", category: "Dados", size: [160, 110], shape: "database", role: ROLES.dados }),
    shape({ id: "cache", title: "Cache", category: "Dados", size: [170, 100], shape: "infra-cache", role: ROLES.dados }),
    shape({
      id: "object-storage",
      title: "Object storage",
      category: "Dados",
      size: [160, 110],
      shape: "infra-bucket",
      role: ROLES.dados,
      style: { fontSize: 12 },
    }),
    shape({
      id: "worker",
      title: "Worker",
      category: "Aplicação",
      size: [180, 90],
      shape: "infra-worker",
      role: ROLES.aplicacao,
    }),
    requestFlow(),
    environment(),
  ],
};
