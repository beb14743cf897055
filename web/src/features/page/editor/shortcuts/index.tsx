import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle, useTranslate } from "../../outside";

type Row = { label: string; keys?: readonly string[]; hint?: string };

export const SHORTCUT_GROUPS: readonly { title: string; rows: readonly Row[] }[] = [
  {
    title: "Formatação",
    rows: [
      { label: "Negrito", keys: ["B"] },
      { label: "Itálico", keys: ["I"] },
      { label: "Sublinhado", keys: ["U"] },
      { label: "Tachado", keys: ["Shift", "S"] },
      { label: "Código embutido", keys: ["E"] },
      { label: "Subscrito", keys: [","] },
      { label: "Sobrescrito", keys: ["."] },
    ],
  },
  {
    title: "Títulos e listas",
    rows: [
      { label: "Título 1", keys: ["Alt", "1"] },
      { label: "Título 2", keys: ["Alt", "2"] },
      { label: "Título 3", keys: ["Alt", "3"] },
      { label: "Citação", keys: ["Shift", "B"] },
      { label: "Bloco de código", keys: ["Alt", "C"] },
      { label: "Lista com marcadores", keys: ["Shift", "8"] },
      { label: "Lista numerada", keys: ["Shift", "7"] },
      { label: "Lista de tarefas", keys: ["Shift", "9"] },
    ],
  },
  {
    title: "Navegação",
    rows: [
      { label: "Adicionar link", keys: ["K"] },
      { label: "Buscar e substituir", keys: ["F"] },
      { label: "Desfazer", keys: ["Z"] },
      { label: "Refazer", keys: ["Shift", "Z"] },
      { label: "Menu de blocos", hint: "Digite / no início de um bloco" },
      { label: "Atalhos do editor", keys: ["/"] },
    ],
  },
  {
    title: "Blocos",
    rows: [
      { label: "Duplicar bloco", hint: "Menu da alça" },
      { label: "Copiar texto", hint: "Menu da alça" },
      { label: "Copiar link do bloco", hint: "Menu da alça" },
      { label: "Mover bloco", hint: "Arraste pela alça" },
    ],
  },
];

/** The editor's keyboard reference. */
export function ShortcutsDialog({
  open,
  onOpenChange,
  onClosed,
}: {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  onClosed: () => void;
}) {
  const tr = useTranslate();
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent
        data-shortcuts-dialog=""
        className="sm:max-w-2xl"
        onCloseAutoFocus={(event) => {
          event.preventDefault();
          onClosed();
        }}
      >
        <DialogHeader>
          <p className="text-[11px] font-semibold tracking-wider text-muted-foreground">{tr("REFERÊNCIA RÁPIDA")}</p>
          <DialogTitle>{tr("Atalhos do editor")}</DialogTitle>
          <DialogDescription>
            {tr("Use Ctrl no Windows/Linux e ⌘ no Mac. Fora de campos de texto, ? também abre esta ajuda.")}
          </DialogDescription>
        </DialogHeader>
        <div className="grid gap-5 sm:grid-cols-2">
          {SHORTCUT_GROUPS.map((group) => (
            <section key={group.title} className="grid content-start gap-1.5">
              <h3 className="text-sm font-semibold">{tr(group.title)}</h3>
              {group.rows.map((row) => (
                <div key={row.label} className="flex items-center justify-between gap-3 text-sm">
                  <span>{tr(row.label)}</span>
                  {row.keys ? (
                    <span className="flex gap-1">
                      {["Ctrl/⌘", ...row.keys].map((key) => (
                        <kbd key={key} className="rounded border bg-muted px-1.5 py-0.5 text-xs">
                          {key}
                        </kbd>
                      ))}
                    </span>
                  ) : (
                    <span className="text-xs text-muted-foreground">{tr(row.hint ?? "")}</span>
                  )}
                </div>
              ))}
            </section>
          ))}
        </div>
      </DialogContent>
    </Dialog>
  );
}
