/*
 * Picks the chooser's texts by language: title for one file, title for several, then the two
 * buttons, with Portuguese for anything but En and Es.
 */
#include "desktop/file_chooser_texts.h"

namespace vindra::desktop {

platform::FileChooserTexts file_chooser_texts(DesktopLocale locale) {
  switch (locale) {
    case DesktopLocale::En:
      return {"Choose a file", "Choose files", "Open", "Cancel"};
    case DesktopLocale::Es:
      return {"Elegir archivo", "Elegir archivos", "Abrir", "Cancelar"};
    case DesktopLocale::PtBr:
      break;
  }
  return {"Escolher arquivo", "Escolher arquivos", "Abrir", "Cancelar"};
}

}  // namespace vindra::desktop
