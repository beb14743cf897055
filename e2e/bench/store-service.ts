// The development service with a store in a folder of its own, in a child process of the store benchmark,
// so that the event loop it watches is the service's alone. It answers the parent over IPC: "listening" with
// the origin once it listens, then "loop" with the longest stall of its event loop since the last "watch".
//
//   (started by store-bench.ts with the store file as its one argument; without one the store is in memory)
import { monitorEventLoopDelay } from "node:perf_hooks";
import { startDevService } from "../../devservice/src/server.js";

const storeFile = process.argv[2];
const send = (message: unknown) => process.send?.(message);

const service = await startDevService({ port: 0, ...(storeFile === undefined ? {} : { storeFile }) });
const delay = monitorEventLoopDelay({ resolution: 1 });
delay.enable();
process.on("message", (message: { type: string }) => {
  if (message.type === "watch") delay.reset();
  if (message.type === "loop") send({ type: "loop", maxMs: delay.max / 1e6 });
  if (message.type === "stop") void service.close().then(() => process.exit(0));
});
send({ type: "listening", origin: service.origin });
