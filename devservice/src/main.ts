import { parseArgs } from "node:util";
import { startDevService } from "./server.js";

function fail(message: string): never {
  process.stderr.write(`devservice: ${message}\n`);
  process.exit(1);
}

function readPort(text: string): number {
  const port = /^\d{1,5}$/.test(text) ? Number(text) : Number.NaN;
  if (!(port >= 0 && port <= 65535)) fail(`invalid port "${text}"`);
  return port;
}

const isAddressInUse = (error: unknown): boolean => error instanceof Error && "code" in error && error.code === "EADDRINUSE";

let flags: { port?: string | undefined; host?: string | undefined; store?: string | undefined; "web-root"?: string | undefined };
try {
  flags = parseArgs({
    options: { port: { type: "string" }, host: { type: "string" }, store: { type: "string" }, "web-root": { type: "string" } },
  }).values;
} catch (error) {
  fail(error instanceof Error ? error.message : String(error));
}

const port = readPort(flags.port ?? process.env.VINDRA_DEVSERVICE_PORT ?? "5000");
const host = flags.host ?? "127.0.0.1";

try {
  const service = await startDevService({
    host,
    port,
    ...(flags.store === undefined ? {} : { storeFile: flags.store }),
    ...(flags["web-root"] === undefined ? {} : { webClientRoot: flags["web-root"] }),
  });
  process.stdout.write(`devservice listening on ${service.origin}\n`);
  const stop = (): void => {
    void service.close().then(() => process.exit(0));
  };
  process.once("SIGTERM", stop);
  process.once("SIGINT", stop);
  process.once("SIGHUP", stop);
} catch (error) {
  if (isAddressInUse(error)) {
    fail(`could not start: port ${port} on ${host} is already in use by another program.`);
  }
  fail(`could not start: ${error instanceof Error ? error.message : String(error)}`);
}
