// @vitest-environment happy-dom
import { act, useRef, useState } from "react";
import { describe, expect, it } from "vitest";
import { Dialog, DialogContent, DialogDescription, DialogTitle } from "./dialog";
import { DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuTrigger } from "./dropdown-menu";
import { mount } from "./test-mount";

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
  function openMenu() {
    let choose = () => {};
    let closeMenu = () => {};
    mount(
      <MenuOpeningDialog
        onReady={(onChoose, onClose) => {
          choose = onChoose;
          closeMenu = onClose;
        }}
      />,
    );
    return { choose: () => act(choose), closeMenu: () => act(closeMenu) };
  }

  it("leaves the focus and the typed text in a dialog its item opened", async () => {
    const { choose } = openMenu();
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
    const { closeMenu } = openMenu();
    closeMenu();
    await settle();
    expect(document.activeElement?.textContent).toBe("Adicionar");
  });
});
