// @vitest-environment happy-dom
import { act } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { mount } from "../../../ui/test-mount";
import { useAfterFrame } from "./use-after-frame";

function Shown({ value }: { value: string }) {
  return <output>{useAfterFrame(value)}</output>;
}

const setVisibility = (state: DocumentVisibilityState) =>
  Object.defineProperty(document, "visibilityState", { value: state, configurable: true });

afterEach(() => {
  vi.unstubAllGlobals();
  setVisibility("visible");
});

describe("a value shown after the frame of its change", () => {
  // A page that is not shown draws no frames: its frame callbacks never run.
  const framesStop = () => vi.stubGlobal("requestAnimationFrame", () => 1);

  it("follows at once in a page already hidden", () => {
    framesStop();
    setVisibility("hidden");
    const { host, rerender } = mount(<Shown value="p" />);
    rerender(<Shown value="pl" />);
    expect(host.textContent).toBe("pl");
  });

  it("follows when the page is hidden before the frame comes", () => {
    framesStop();
    const { host, rerender } = mount(<Shown value="p" />);
    rerender(<Shown value="pl" />);
    expect(host.textContent).toBe("p");
    act(() => {
      setVisibility("hidden");
      document.dispatchEvent(new Event("visibilitychange"));
    });
    expect(host.textContent).toBe("pl");
  });
});
