#include "desktop/desktop_state.h"

namespace vindra::desktop {

DesktopLocale locale_from_text(std::string_view text) {
  if (text == "en") return DesktopLocale::En;
  if (text == "es") return DesktopLocale::Es;
  return DesktopLocale::PtBr;
}

std::string_view locale_text(DesktopLocale locale) {
  switch (locale) {
    case DesktopLocale::En: return "en";
    case DesktopLocale::Es: return "es";
    case DesktopLocale::PtBr: break;
  }
  return "pt-BR";
}

Json OpenDocumentTarget::to_json() const {
  Json value = Json::object();
  value["workspaceId"] = workspace_id;
  value["documentId"] = document_id;
  return value;
}

}  // namespace vindra::desktop
