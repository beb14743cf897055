// Memory of the program's own process while pages send it events that it
// delivers back to them: resident size after rounds of 1 KB and 100 KB events.
// Flat is the goal; a payload's worth per event is a leak.
// Run: VINDRA_BINARY=build/shell/vindra npx tsx e2e/bench/event-delivery-bench.ts
import { readFileSync, realpathSync } from "node:fs";
import { startDesktopSession } from "../src/desktop-session.js";
import { programBinary } from "../src/program.js";
import { ProgramDriver } from "../src/webdriver.js";

const ROUNDS = 4;

function residentMiB(pid: number): number {
  const kib = Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, "utf8"))?.[1] ?? 0);
  return kib / 1024;
}

const desktop = await startDesktopSession({ secretService: false });
const binary = realpathSync(programBinary());
const driver = await ProgramDriver.launch(binary, [], desktop.env);
try {
  await driver.settledOnSignIn();
  const pid = driver.programPid(binary);
  const send = (count: number, bytes: number) =>
    driver.executeAsync<string>(
      `const [count, bytes, done] = arguments;
       const payload = { text: "x".repeat(bytes) };
       (async () => {
         for (let i = 0; i < count; i += 1) await window.__VINDRA__.emit("bench:tick", payload);
       })().then(() => done("ok"), (error) => done(String(error)));`,
      [count, bytes],
    );
  const settle = () => new Promise((resolve) => setTimeout(resolve, 1500));

  for (const { label, count, bytes } of [
    { label: "1 KB", count: 5_000, bytes: 1024 },
    { label: "100 KB", count: 250, bytes: 100 * 1024 },
  ]) {
    // One round first, so caches the page fills once are not counted.
    await send(count, bytes);
    await settle();
    const start = residentMiB(pid);
    const after: number[] = [];
    for (let round = 0; round < ROUNDS; round += 1) {
      const answer = await send(count, bytes);
      if (answer !== "ok") throw new Error(`the page could not send its events: ${answer}`);
      await settle();
      after.push(residentMiB(pid));
    }
    const grown = (after.at(-1) ?? start) - start;
    const sent = count * ROUNDS;
    const payloadMiB = (sent * bytes) / 1024 / 1024;
    console.log(
      `event delivery, ${label} payloads: ${sent} events (${payloadMiB.toFixed(0)} MiB of payload), program resident ` +
        `${start.toFixed(1)} → ${after.map((m) => m.toFixed(1)).join(" → ")} MiB; grew ${grown.toFixed(1)} MiB ` +
        `(${((grown / payloadMiB) * 100).toFixed(1)}% of the payload sent)`,
    );
  }
} finally {
  await driver.quit();
  await desktop.stop();
}
