import { afterEach, describe, expect, it, vi } from "vitest";
import { MediaError } from "./errors";
import { uploadImage } from "./upload";

const PNG = "data:image/png;base64,iVBORw0KGgo=";

describe("uploading an image", () => {
  afterEach(() => vi.unstubAllGlobals());

  it.each(["", "  "])("without a workspace (%j) says so and asks the service nothing", async (workspaceId) => {
    const fetch = vi.fn();
    vi.stubGlobal("fetch", fetch);
    const upload = uploadImage(workspaceId, PNG, "0a1b2c3d-0000-4000-8000-000000000001");
    await expect(upload).rejects.toBeInstanceOf(MediaError);
    await expect(upload).rejects.toThrow("O espaço ainda não está disponível para enviar imagens.");
    expect(fetch).not.toHaveBeenCalled();
  });
});
