// Hands a document chosen in the search window or a sticky note over to the
// main window, keeping it pending until the main window's client takes it.

#include "desktop/desktop_commands.h"
#include "desktop/search_window.h"

namespace vindra::desktop {

Result<Json> open_desktop_document(Application& app, DesktopState& state, OpenDocumentTarget target) {
  {
    std::lock_guard lock(state.pending_document_mutex);
    state.pending_document = target;
  }
  auto main = app.get_window("main");
  if (!main) return make_error("A janela principal do Vindra não está disponível.");
  (void)main->unminimize();
  (void)main->show();
  (void)main->set_focus();
  if (Status sent = main->emit("desktop:open-document", target.to_json()); !sent) return make_error(sent.error());
  if (auto search = app.get_window(kSearchWindowLabel)) (void)search->hide();
  return Json(nullptr);
}

Json take_pending_desktop_document(DesktopState& state) {
  std::optional<OpenDocumentTarget> target;
  {
    std::lock_guard lock(state.pending_document_mutex);
    target = std::exchange(state.pending_document, std::nullopt);
  }
  return target ? target->to_json() : Json(nullptr);
}

void clear_pending_desktop_document(DesktopState& state) {
  std::lock_guard lock(state.pending_document_mutex);
  state.pending_document.reset();
}

}  // namespace vindra::desktop
