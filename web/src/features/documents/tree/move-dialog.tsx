import { useMemo, useState } from "react";
import type { DocumentMetadata } from "@vindra/contract";
import { useLocale, useTranslate } from "../../../i18n/locale-context";
import { Button } from "../../../ui/button";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "../../../ui/dialog";
import { Label } from "../../../ui/label";
import { Select, SelectContent, SelectGroup, SelectItem, SelectLabel, SelectTrigger, SelectValue } from "../../../ui/select";
import {
  canMove,
  type Destination,
  findDocument,
  initialDestination,
  moveDestinations,
  type Section,
  sectionOf,
} from "@vindra/contract/hierarchy";

export interface MoveChoice {
  destination: Destination;
  /** The destination lies in another section than the document's. */
  changesSection: boolean;
}

export interface MoveDialogProps {
  documents: readonly DocumentMetadata[];
  documentId: string;
  sections: readonly Section[];
  onMove: (choice: MoveChoice) => void;
  onClose: () => void;
}

export function MoveDialog({ documents, documentId, sections, onMove, onClose }: MoveDialogProps) {
  const tr = useTranslate();
  const { t } = useLocale();
  const untitled = t("common.untitled");
  const document = findDocument(documents, documentId);
  const destinations = useMemo(
    () => moveDestinations(documents, documentId, sections, untitled),
    [documents, documentId, sections, untitled],
  );
  const initial = useMemo(() => initialDestination(documents, documentId, sections), [documents, documentId, sections]);
  const [value, setValue] = useState(initial);
  const chosen = destinations.find((destination) => destination.value === value);
  const changesSection =
    chosen !== undefined && value !== initial && document !== undefined && chosen.section !== sectionOf(document);
  // Headings are the members' labels, also for guests.
  const heading: Record<Section, string> = { private: t("nav.private"), shared: t("nav.shared") };

  const submit = () => {
    if (chosen && canMove(documents, documentId, chosen.parentId)) onMove({ destination: chosen, changesSection });
    onClose();
  };

  return (
    <Dialog open onOpenChange={(open) => !open && onClose()}>
      <DialogContent data-move-dialog="">
        <DialogHeader>
          <DialogTitle>{tr("Mover documento")}</DialogTitle>
          <DialogDescription>
            {tr("Escolha onde colocar “")}
            {document?.title || untitled}
            {tr("”.")}
          </DialogDescription>
        </DialogHeader>
        <div className="grid gap-2">
          <Label htmlFor="move-destination">{tr("Destino")}</Label>
          <Select value={value} onValueChange={setValue}>
            <SelectTrigger id="move-destination" className="w-full">
              <SelectValue />
            </SelectTrigger>
            <SelectContent position="popper" className="max-h-72">
              {sections.map((section) => (
                <SelectGroup key={section}>
                  <SelectLabel>{heading[section]}</SelectLabel>
                  {destinations
                    .filter((destination) => destination.section === section)
                    .map((destination) => (
                      <SelectItem key={destination.value} value={destination.value}>
                        {destination.parentId === null
                          ? tr("Raiz de {{value1}}", { value1: heading[section] })
                          : destination.path}
                      </SelectItem>
                    ))}
                </SelectGroup>
              ))}
            </SelectContent>
          </Select>
          {changesSection && (
            <p data-move-note="" className="text-sm text-muted-foreground">
              {chosen.section === "private"
                ? tr(
                    "A visibilidade mudará para privado: só você e o proprietário poderão abrir. Convites pendentes e compartilhamentos diretos serão removidos.",
                  )
                : tr("O documento ficará visível para todas as pessoas do espaço.")}
            </p>
          )}
        </div>
        <DialogFooter>
          <Button variant="outline" onClick={onClose}>
            {t("common.cancel")}
          </Button>
          <Button onClick={submit}>{t("common.move")}</Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
