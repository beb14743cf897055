import { describe, expect, it } from "vitest";
import { formatBytes } from "./data-url";
import { MediaError } from "./errors";
import { carriesMetadata, imageSignature } from "./metadata";
import { prepareBoardImage, prepareImage, type ImagePieces } from "./prepare";
import { BOARD_PREPARATION, fitSize, PAGE_PREPARATION, type Size } from "./sets";

/*
 * The platform's parts replaced by a model: an encoding's size follows pixels × quality × `bytesPerPixel`,
 * so each case sets how hard its picture is to compress. Every draw, encoding and release is recorded.
 */

const PNG_HEAD = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
const chunk = (type: string, data: number[] = []) => [
  0,
  0,
  0,
  data.length,
  ...[...type].map((c) => c.charCodeAt(0)),
  ...data,
  0,
  0,
  0,
  0,
];
const png = (...chunks: number[][]) => new Uint8Array([...PNG_HEAD, ...chunks.flat()]);
const PLAIN_PNG = png(chunk("IHDR", new Array(13).fill(0)), chunk("IDAT", [1, 2, 3]), chunk("IEND"));
const jpeg = (...segments: number[][]) => new Uint8Array([0xff, 0xd8, ...segments.flat(), 0xff, 0xda, 0, 2, 0xff, 0xd9]);
const segment = (marker: number, length = 4) => [0xff, marker, 0, length, ...new Array(length - 2).fill(0)];

interface Model {
  size: Size;
  bytesPerPixel: number;
  webp?: boolean;
  /** The file's bytes; a plain PNG unless said. */
  bytes?: Uint8Array;
}

interface Trace {
  draws: Size[];
  encodings: { type: string; quality: number; size: Size; bytes: number }[];
  released: number;
  canvasesReleased: number;
}

function pieces(model: Model): { pieces: ImagePieces<Size, Size>; trace: Trace } {
  const trace: Trace = { draws: [], encodings: [], released: 0, canvasesReleased: 0 };
  return {
    trace,
    pieces: {
      readBytes: async () => model.bytes ?? PLAIN_PNG,
      decode: async () => ({ ...model.size }),
      release: () => void (trace.released += 1),
      draw: async (_image, size) => (trace.draws.push(size), { ...size }),
      encode: async (canvas, type, quality) => {
        const produced = type === "image/webp" && model.webp === false ? "image/png" : type;
        const bytes = Math.round(canvas.width * canvas.height * quality * model.bytesPerPixel);
        trace.encodings.push({ type: produced, quality, size: canvas, bytes });
        return new Blob([new Uint8Array(bytes)], { type: produced });
      },
      releaseCanvas: () => void (trace.canvasesReleased += 1),
      readDataUrl: async (blob) => `data:${blob.type};base64,${"A".repeat(Math.ceil(blob.size / 3) * 4)}`,
    },
  };
}

const file = (bytes: number, type = "image/png") => new File([new Uint8Array(bytes)], "foto.png", { type });

describe("preparation set choice and the size ladder", () => {
  it("sends a 1,200 × 800 PNG of 200 KB unchanged", async () => {
    const { pieces: p, trace } = pieces({ size: { width: 1_200, height: 800 }, bytesPerPixel: 1 });
    const prepared = await prepareImage(file(200_000), PAGE_PREPARATION, p);
    expect(prepared).toMatchObject({ width: 1_200, height: 800, bytes: 200_001 });
    expect(prepared.src.startsWith("data:image/png;base64,")).toBe(true);
    expect(trace.draws).toEqual([]);
    expect(trace.released).toBe(1);
  });

  it.each([
    ["a JPEG with Exif data", jpeg(segment(0xe0, 16), segment(0xe1, 40)), "image/jpeg"],
    ["a PNG with a text chunk", png(chunk("IHDR", new Array(13).fill(0)), chunk("tEXt", [65]), chunk("IEND")), "image/png"],
    ["a file whose type is not what its bytes say", PLAIN_PNG, "image/jpeg"],
    ["a type the service does not store", PLAIN_PNG, "image/bmp"],
  ])("re-encodes %s even when small enough", async (_, bytes, type) => {
    const { pieces: p, trace } = pieces({ size: { width: 800, height: 600 }, bytesPerPixel: 0.1, bytes });
    const prepared = await prepareImage(file(50_000, type), PAGE_PREPARATION, p);
    expect(trace.encodings).toHaveLength(1);
    expect(prepared.src.startsWith("data:image/webp;")).toBe(true);
  });

  it("fits a 4,000 × 3,000 photo into 2,000 × 1,500 WebP and stops at the first encoding within the target", async () => {
    const { pieces: p, trace } = pieces({ size: { width: 4_000, height: 3_000 }, bytesPerPixel: 0.27 });
    const prepared = await prepareImage(file(6_000_000, "image/jpeg"), PAGE_PREPARATION, p);
    // 3,000,000 px × 0.9 × 0.27 is above 614,400; × 0.8 too; × 0.7 = 567,000 is within.
    expect(trace.encodings.map((e) => e.quality)).toEqual([0.9, 0.8, 0.7]);
    expect(prepared).toMatchObject({ width: 2_000, height: 1_500, bytes: 567_000 });
    expect(trace.canvasesReleased).toBe(1);
  });

  it("keeps the smallest attempt (0.66 scale, 0.58) when nothing reaches the target, within the ceiling", async () => {
    const { pieces: p, trace } = pieces({ size: { width: 4_000, height: 3_000 }, bytesPerPixel: 1.2 });
    const prepared = await prepareImage(file(6_000_000, "image/jpeg"), PAGE_PREPARATION, p);
    expect(trace.draws).toEqual([
      { width: 2_000, height: 1_500 },
      { width: 1_640, height: 1_230 },
      { width: 1_320, height: 990 },
    ]);
    expect(trace.encodings).toHaveLength(12);
    expect(prepared).toMatchObject({ width: 1_320, height: 990, bytes: Math.round(1_320 * 990 * 0.58 * 1.2) });
    expect(trace.canvasesReleased).toBe(3);
  });

  it("refuses what stays above the ceiling, and still releases the bitmap", async () => {
    const { pieces: p, trace } = pieces({ size: { width: 4_000, height: 3_000 }, bytesPerPixel: 3 });
    await expect(prepareImage(file(6_000_000, "image/jpeg"), PAGE_PREPARATION, p)).rejects.toThrow(
      "Esta imagem continua muito grande depois de otimizada. Use uma URL.",
    );
    expect(trace.released).toBe(1);
  });

  it("stops after the first step when the fitted longer edge is at most 640 px", async () => {
    const { pieces: p, trace } = pieces({ size: { width: 640, height: 480 }, bytesPerPixel: 5 });
    await prepareImage(file(5_000_000, "image/png"), PAGE_PREPARATION, p);
    expect(trace.draws).toEqual([{ width: 640, height: 480 }]);
  });

  it("falls back to JPEG at the same quality where no WebP comes out", async () => {
    const { pieces: p, trace } = pieces({ size: { width: 3_000, height: 3_000 }, bytesPerPixel: 0.15, webp: false });
    const prepared = await prepareImage(file(3_000_000, "image/jpeg"), BOARD_PREPARATION, p);
    expect(trace.encodings.map((e) => `${e.type} ${e.quality}`)).toEqual(["image/png 0.9", "image/jpeg 0.9", "image/jpeg 0.8"]);
    expect(prepared.src.startsWith("data:image/jpeg;")).toBe(true);
    expect(prepared.width).toBe(1_600);
  });

  it.each([
    ["a non-image", file(10, "text/plain"), "Escolha um arquivo de imagem."],
    ["a 12 MB file, before decoding", file(12 * 1024 * 1024, "image/jpeg"), "A imagem deve ter no máximo 10 MB."],
  ])("refuses %s", async (_, input, message) => {
    const { pieces: p, trace } = pieces({ size: { width: 10, height: 10 }, bytesPerPixel: 1 });
    await expect(prepareImage(input, PAGE_PREPARATION, p)).rejects.toEqual(new MediaError(message));
    expect(trace.released).toBe(0);
  });

  it("says the image cannot be read when decoding fails or gives no pixels", async () => {
    const { pieces: p } = pieces({ size: { width: 0, height: 10 }, bytesPerPixel: 1 });
    await expect(prepareImage(file(10), PAGE_PREPARATION, p)).rejects.toThrow("Não foi possível ler esta imagem.");
    await expect(prepareImage(file(10), PAGE_PREPARATION, { ...p, decode: async () => null })).rejects.toThrow(
      "Não foi possível ler esta imagem.",
    );
  });

  it("the board entry point refuses non-images with its own text and answers the chosen file's type", async () => {
    const { pieces: p } = pieces({ size: { width: 3_200, height: 1_600 }, bytesPerPixel: 0.05 });
    await expect(prepareBoardImage(file(10, "application/pdf"), p)).rejects.toThrow("O arquivo escolhido não é uma imagem.");
    const prepared = await prepareBoardImage(file(2_000_000, "image/jpeg"), p);
    expect(prepared).toMatchObject({ width: 1_600, height: 800, type: "image/jpeg" });
    expect(prepared.dataUrl.startsWith("data:image/webp;")).toBe(true);
  });
});

describe("fitting and signatures", () => {
  it.each([
    [{ width: 4_000, height: 3_000 }, 2_000, { width: 2_000, height: 1_500 }],
    [{ width: 1_000, height: 5_000 }, 1_600, { width: 320, height: 1_600 }],
    [{ width: 9_000, height: 1 }, 2_000, { width: 2_000, height: 1 }],
    [{ width: 800, height: 600 }, 2_000, { width: 800, height: 600 }],
  ])("fits %j into %d px", (size, edge, fitted) => {
    expect(fitSize(size, edge)).toEqual(fitted);
  });

  it("reads metadata by the bytes' own signature", () => {
    expect(imageSignature(PLAIN_PNG)).toBe("image/png");
    expect(carriesMetadata(PLAIN_PNG)).toBe(false);
    expect(carriesMetadata(jpeg(segment(0xe0, 16), segment(0xdb, 6)))).toBe(false);
    expect(carriesMetadata(jpeg(segment(0xe0, 16), segment(0xed, 8)))).toBe(true);
    expect(carriesMetadata(new TextEncoder().encode("<svg></svg>"))).toBe(true);
  });
});

describe("sizes as the media dialog shows them", () => {
  it.each([
    [512, "pt-BR", "512 B"],
    [150_000, "pt-BR", "146 KB"],
    [10_485_760, "pt-BR", "10,0 MB"],
    [10_485_760, "en", "10.0 MB"],
    [1_572_864, "es", "1,5 MB"],
  ] as const)("%d bytes in %s read %s", (bytes, locale, text) => {
    expect(formatBytes(bytes, locale)).toBe(text);
  });
});
