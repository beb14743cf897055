import { describe, expect, it } from "vitest";
import { imageFilesOf, prepareImageBatch, type ImageBatchPieces } from "./batch";

const image = (name: string, type = "image/png") => new File(["x"], name, { type });

function pieces(failUpload?: number) {
  const log: string[] = [];
  let uploads = 0;
  const batch: ImageBatchPieces = {
    prepare: async (file) => (
      log.push(`prepare ${file.name}`),
      { src: `data:image/webp;base64,${file.name}`, width: 10, height: 5, bytes: 1 }
    ),
    upload: async (src) => {
      uploads += 1;
      log.push(`upload ${src.slice(-5)}`);
      if (uploads === failUpload) throw new Error("refused");
      return { id: `asset-${uploads}` };
    },
    altOf: (name) => name.replace(/\.[^.]*$/, ""),
    progress: (step) => log.push(step === null ? "done" : `${step.at}/${step.of}`),
  };
  return { batch, log };
}

describe("pasted and dropped images", () => {
  it("takes only images, the first four of them", () => {
    const files = [
      image("a.png"),
      new File(["x"], "b.txt", { type: "text/plain" }),
      ...["c", "d", "e", "f", "g"].map((n) => image(`${n}.png`)),
    ];
    expect(imageFilesOf(files, 4).map((file) => file.name)).toEqual(["a.png", "c.png", "d.png", "e.png"]);
  });

  it("prepares every file, then uploads every one, and answers the nodes in order", async () => {
    const { batch, log } = pieces();
    const nodes = await prepareImageBatch([image("um.png"), image("dois.png")], batch);
    expect(nodes).toEqual([
      { assetId: "asset-1", width: 10, height: 5, alt: "um" },
      { assetId: "asset-2", width: 10, height: 5, alt: "dois" },
    ]);
    expect(log).toEqual(["1/2", "prepare um.png", "2/2", "prepare dois.png", "upload m.png", "upload s.png", "done"]);
  });

  it("gives nothing when one upload fails, and hides the pill", async () => {
    const { batch, log } = pieces(2);
    await expect(prepareImageBatch([image("um.png"), image("dois.png"), image("tres.png")], batch)).rejects.toThrow("refused");
    expect(log.filter((line) => line.startsWith("upload"))).toHaveLength(2);
    expect(log.at(-1)).toBe("done");
  });
});
