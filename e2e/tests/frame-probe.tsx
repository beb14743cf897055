// Bundled into a test's temporary folder (never into the shipped client): the frame's providers around a
// few controls that reach the notice service, ConfirmDialog, the kit's popups inside a dialog and the
// context-menu service, for the browser tests of the frame.
import { useState, type MouseEvent } from "react";
import { createRoot } from "react-dom/client";
import { useNotice } from "../../web/src/frame/notices/notice-provider";
import { AppProviders } from "../../web/src/app/providers";
import { Button } from "../../web/src/ui/button";
import { ConfirmDialog } from "../../web/src/ui/confirm-dialog";
import { useContextMenu } from "../../web/src/ui/context-menu/context-menu-service";
import type { ContextMenuEntry } from "../../web/src/ui/context-menu/entries";
import { Dialog, DialogContent, DialogTitle, DialogTrigger } from "../../web/src/ui/dialog";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "../../web/src/ui/select";
import "../../web/src/styles/app.css";

interface ProbeState {
  confirmed: number;
  selected: string[];
}

const probe: ProbeState = { confirmed: 0, selected: [] };
Object.defineProperty(window, "__frameProbe", { value: probe });

const MENU: ContextMenuEntry[] = [
  { type: "label", id: "heading", label: "Ações" },
  { type: "item", id: "copy", label: "Copiar", shortcut: "Ctrl+C", onSelect: () => probe.selected.push("copy") },
  { type: "separator", id: "s1" },
  {
    type: "submenu",
    id: "more",
    label: "Mais",
    items: [
      { type: "item", id: "rename", label: "Renomear", onSelect: () => probe.selected.push("rename") },
      { type: "item", id: "remove", label: "Excluir", destructive: true, onSelect: () => probe.selected.push("remove") },
    ],
  },
  { type: "separator", id: "s2" },
];

function Notices() {
  const { notify } = useNotice();
  return (
    <>
      <Button data-probe="notice-first" onClick={() => notify("Primeiro aviso")}>
        aviso 1
      </Button>
      <Button data-probe="notice-second" onClick={() => notify("Segundo aviso", "success")}>
        aviso 2
      </Button>
    </>
  );
}

function Confirm() {
  const [open, setOpen] = useState(false);
  return (
    <>
      <Button data-probe="open-confirm" onClick={() => setOpen(true)}>
        excluir espaço
      </Button>
      <ConfirmDialog
        open={open}
        onOpenChange={setOpen}
        title="Excluir espaço"
        description="Esta ação não pode ser desfeita."
        destructive
        confirmation={{ label: "Digite o nome do espaço", value: "Equipe Norte" }}
        onConfirm={() => (probe.confirmed += 1)}
      />
    </>
  );
}

function DialogWithSelect() {
  return (
    <Dialog>
      <DialogTrigger asChild>
        <Button data-probe="open-dialog">diálogo</Button>
      </DialogTrigger>
      <DialogContent>
        <DialogTitle>Diálogo</DialogTitle>
        <Select defaultValue="a">
          <SelectTrigger data-probe="select-trigger">
            <SelectValue />
          </SelectTrigger>
          <SelectContent position="popper">
            <SelectItem value="a">Opção A</SelectItem>
            <SelectItem value="b" data-probe="option-b">
              Opção B
            </SelectItem>
          </SelectContent>
        </Select>
      </DialogContent>
    </Dialog>
  );
}

function MenuArea() {
  const { openContextMenu } = useContextMenu();
  const open = (event: MouseEvent, items: ContextMenuEntry[]) => openContextMenu(event, { items });
  return (
    <div className="grid gap-2 p-2">
      <div data-probe="menu-area" className="grid w-96 gap-1 border p-1" onContextMenu={(event) => open(event, MENU)}>
        <div data-probe="menu-plain" tabIndex={0} className="h-12">
          área
        </div>
        <input data-probe="menu-input" defaultValue="texto" />
        <div data-native-context-menu="true" data-probe="menu-native" className="h-6">
          nativo
        </div>
        <div contentEditable suppressContentEditableWarning data-probe="menu-editable">
          editável
        </div>
      </div>
      <div
        data-probe="menu-empty"
        className="h-12 border"
        onContextMenu={(event) =>
          open(event, [
            { type: "label", id: "l", label: "Só um título" },
            { type: "separator", id: "s" },
          ])
        }
      >
        vazio
      </div>
    </div>
  );
}

function Probe() {
  return (
    <main className="flex flex-col items-start gap-3 p-4">
      <Notices />
      <Confirm />
      <DialogWithSelect />
      <MenuArea />
    </main>
  );
}

const root = document.getElementById("root");
if (root) {
  createRoot(root).render(
    <AppProviders>
      <Probe />
    </AppProviders>,
  );
}
