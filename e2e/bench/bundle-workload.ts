import { build, type Rollup } from "vite";

/** A benchmark's workload module as one script a page can run, exposing its exports under `name`. */
export async function bundleWorkload(entry: string, name: string): Promise<string> {
  const output = (await build({
    configFile: false,
    logLevel: "silent",
    build: {
      write: false,
      minify: true,
      lib: { entry, formats: ["iife"], name, fileName: () => "workload.js" },
    },
  })) as Rollup.RollupOutput[];
  const chunk = output.flatMap((result) => result.output).find((item) => item.type === "chunk");
  if (!chunk || chunk.type !== "chunk") throw new Error("the workload did not bundle");
  return chunk.code;
}
