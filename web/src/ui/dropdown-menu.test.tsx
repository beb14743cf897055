// @vitest-environment happy-dom
import { act, useRef, useState } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, describe, expect, it } from "vitest";
import { Dialog, DialogContent, DialogDescription, DialogTitle } from "./dialog";
import { DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuTrigger } from "./dropdown-menu";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;
afterEach(() => {
  act(() => root?.unmount());
  root = null;
  document.body.innerHTML = "";
});

/** A menu whose item opens a dialog with a named field that takes the focus, its text selected. */
function MenuOpeningDialog({ onReady }: { onReady: (choose: () => void, closeMenu: () => void) => void }) {
  const [menuOpen, setMenuOpen] = useState(true);
  const [dialogOpen, setDialogOpen] = useState(false);
  const field = useRef<HTMLInputElement>(null);
  onReady(
    () => {
      setMenuOpen(false);
      setDialogOpen(true);
    },
    () => setMenuOpen(false),
  );
  return (
    <>
      <DropdownMenu open={menuOpen} onOpenChange={setMenuOpen}>
        <DropdownMenuTrigger>Adicionar</DropdownMenuTrigger>
        <DropdownMenuContent>
          <DropdownMenuItem>Texto</DropdownMenuItem>
        </DropdownMenuContent>
      </DropdownMenu>
      <Dialog open={dialogOpen}>
        <DialogContent
          onOpenAutoFocus={(event) => {
            event.preventDefault();
            field.current?.focus();
            field.current?.select();
          }}
        >
          <DialogTitle>Nova propriedade</DialogTitle>
          <DialogDescription>Nome</DialogDescription>
          <input ref={field} aria-label="Nome" defaultValue="Texto" />
        </DialogContent>
      </Dialog>
    </>
  );
}

const settle = () => act(() => new Promise<void>((resolve) => setTimeout(resolve, 0)));

describe("a dropdown menu closing", () => {
  function mount() {
    let choose = () => {};
    let closeMenu = () => {};
    const host = document.body.appendChild(document.createElement("div"));
    root = createRoot(host);
    act(() =>
      root!.render(
        <MenuOpeningDialog
          onReady={(onChoose, onClose) => {
            choose = onChoose;
            closeMenu = onClose;
          }}
        />,
      ),
    );
    return { choose: () => act(choose), closeMenu: () => act(closeMenu) };
  }

  it("leaves the focus and the typed text in a dialog its item opened", async () => {
    const { choose } = mount();
    choose();
    const field = document.querySelector<HTMLInputElement>("input[aria-label=Nome]")!;
    expect(document.activeElement).toBe(field);
    // Typed before the menu's closing gives the focus back (a moment later, after its animation).
    field.value = "Es";
    field.setSelectionRange(2, 2);
    await settle();
    expect(document.activeElement).toBe(field);
    expect([field.selectionStart, field.selectionEnd]).toEqual([2, 2]);
  });

  it("gives the focus back to its trigger when nothing else took it", async () => {
    const { closeMenu } = mount();
    closeMenu();
    await settle();
    expect(document.activeElement?.textContent).toBe("Adicionar");
  });
});
