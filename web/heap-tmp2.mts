const gc = (globalThis as any).gc as () => void;
await import("zod");
gc(); const before = process.memoryUsage().heapUsed;
await import("@vindra/contract");
gc(); const mid = process.memoryUsage().heapUsed;
await import("@vindra/contract/content");
gc(); const after = process.memoryUsage().heapUsed;
console.log("service schemas", ((mid - before) / 1048576).toFixed(2), "MiB; content", ((after - mid) / 1048576).toFixed(2));
