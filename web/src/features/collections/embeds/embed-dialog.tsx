import { useQuery } from "@tanstack/react-query";
import { useState } from "react";
import { collectionPickerQuery, Dialog, DialogContent, DialogDescription, DialogTitle, Input, useTranslate } from "../outside";
import { filterPickerCollections, type PickerCollection } from "./embed-rules";

export interface CollectionEmbedDialogProps {
  workspaceId: string;
  open: boolean;
  onOpenChange: (open: boolean) => void;
  onPick: (collection: PickerCollection, view: { id: string; name: string }) => void;
}

/** Chooses a collection's view to show inside a page. */
export function CollectionEmbedDialog(props: CollectionEmbedDialogProps) {
  const tr = useTranslate();
  const [search, setSearch] = useState("");
  const picker = useQuery({ ...collectionPickerQuery(props.workspaceId), enabled: props.open });
  const shown = filterPickerCollections(picker.data ?? [], search);
  return (
    <Dialog open={props.open} onOpenChange={props.onOpenChange}>
      <DialogContent className="max-w-md" data-collection-embed-dialog="">
        <DialogTitle>{tr("Visão de coleção")}</DialogTitle>
        <DialogDescription>
          {tr("Insira uma visão existente nesta página. Quem não pode ver a coleção vê um aviso no lugar dos registros.")}
        </DialogDescription>
        <Input
          autoFocus
          aria-label={tr("Buscar coleção ou visão")}
          placeholder={tr("Buscar coleção ou visão…")}
          value={search}
          onChange={(event) => setSearch(event.target.value)}
        />
        <div className="max-h-72 overflow-y-auto">
          {picker.isPending ? (
            <p className="p-2 text-sm text-muted-foreground">{tr("Carregando coleções…")}</p>
          ) : picker.isError ? (
            <p role="alert" className="p-2 text-sm text-destructive">
              {tr("Não foi possível carregar as coleções deste espaço.")}
            </p>
          ) : shown.length === 0 ? (
            <p className="p-2 text-sm text-muted-foreground">
              {tr("Nenhuma coleção com visões disponível. Crie uma coleção na barra lateral primeiro.")}
            </p>
          ) : (
            <ul className="flex flex-col gap-1">
              {shown.flatMap((collection) =>
                collection.views.map((view) => (
                  <li key={view.id}>
                    <button
                      type="button"
                      className="flex w-full flex-col items-start rounded-md px-2 py-1.5 text-left hover:bg-accent"
                      onClick={() => {
                        props.onPick(collection, view);
                        props.onOpenChange(false);
                      }}
                    >
                      <span className="text-sm font-medium">{collection.title || tr("Sem título")}</span>
                      <span className="text-xs text-muted-foreground">
                        {tr("Visão")} · {view.name}
                      </span>
                    </button>
                  </li>
                )),
              )}
            </ul>
          )}
        </div>
      </DialogContent>
    </Dialog>
  );
}
