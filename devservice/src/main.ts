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

let flags: { port?: string | undefined; host?: string | undefined };
try {
  flags = parseArgs({ options: { port: { type: "string" }, host: { type: "string" } } }).values;
} catch (error) {
  fail(error instanceof Error ? error.message : String(error));
}

const port = readPort(flags.port ?? process.env.VINDRA_DEVSERVICE_PORT ?? "5000");
const host = flags.host ?? "127.0.0.1";

try {
  const service = await startDevService({ host, port });
  process.stdout.write(`devservice listening on ${service.origin}\n`);
  const stop = (): void => {
    void service.close().then(() => process.exit(0));
  };
  process.once("SIGTERM", stop);
  process.once("SIGINT", stop);
} catch (error) {
  fail(`could not start: ${error instanceof Error ? error.message : String(error)}`);
}
