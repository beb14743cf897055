import type { Locale } from "@vindra/i18n";
import { createContext, useContext, type ReactNode } from "react";

/**
 * The few words the kit says on its own (a dialog's close button, a confirmation's buttons, the context menu's
 * name, the file field's button) and the language of its date grids. The kit knows no catalog: the page's language provider hands them
 * in; without one they are the Portuguese source texts.
 */
export interface KitTexts {
  language: Locale;
  close: string;
  confirm: string;
  cancel: string;
  processing: string;
  contextMenu: string;
  chooseFile: string;
  noFileChosen: string;
}

export const SOURCE_KIT_TEXTS: KitTexts = {
  language: "pt-BR",
  close: "Fechar",
  confirm: "Confirmar",
  cancel: "Cancelar",
  processing: "Processando…",
  contextMenu: "Menu de contexto do Vindra",
  chooseFile: "Escolher arquivo",
  noFileChosen: "Nenhum arquivo escolhido",
};

const KitTextsContext = createContext<KitTexts>(SOURCE_KIT_TEXTS);

export function KitTextsProvider({ texts, children }: { texts: KitTexts; children: ReactNode }) {
  return <KitTextsContext.Provider value={texts}>{children}</KitTextsContext.Provider>;
}

export function useKitTexts(): KitTexts {
  return useContext(KitTextsContext);
}
