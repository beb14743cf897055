// The bodies of the shell's built-in commands; their names, arguments and
// windows are declared in manifest/bridge.json.

#include "generated/builtin_commands.h"
#include "platform/application.h"
#include "platform/process_control.h"
#include "platform/updater.h"
#include "platform/url_opener.h"
#include "platform/web_window.h"

namespace vindra::platform::builtins {

// A null value is the success answer of commands that have nothing to return.
Result<Json> event_emit(Application& app, const WindowHandle&, const EventEmitArguments& arguments) {
  app.emit_all(arguments.event, arguments.payload);
  return Json(nullptr);
}

// Unlike the broadcast above, sending to one target can fail, and that error text becomes the
// command's answer.
Result<Json> event_emit_to(Application& app, const WindowHandle&, const EventEmitToArguments& arguments) {
  Status sent = app.emit_to(arguments.target, arguments.event, arguments.payload);
  if (!sent) return make_error(sent.error());
  return Json(nullptr);
}

// Listeners live in the page; the grant is what the shell checks.
Result<Json> event_listen(Application&, const WindowHandle&) { return Json(nullptr); }
Result<Json> event_unlisten(Application&, const WindowHandle&) { return Json(nullptr); }

// The facility is looked up on each call, and its absence is an ordinary error answer, as is a
// refusal by the opener itself.
Result<Json> opener_open_url(Application& app, const WindowHandle&, const OpenerOpenUrlArguments& arguments) {
  auto* opener = app.facility<UrlOpener>();
  if (!opener) return make_error("o abridor de endereços não está disponível");
  Status opened = opener->open_external(arguments.url);
  if (!opened) return make_error(opened.error());
  return Json(nullptr);
}

Result<Json> window_start_dragging(Application& app, const WindowHandle& caller) {
  // The handle gives only a label, so the window is searched for anew and may no longer be found.
  // The explicit Status below gives both arms of the conditional one type.
  WebWindow* window = app.find_window(caller.label());
  Status dragged = window ? window->start_dragging() : Status(make_error("A janela não foi encontrada."));
  if (!dragged) return make_error(dragged.error());
  return Json(nullptr);
}

Result<Json> process_restart(Application& app, const WindowHandle&) {
  auto* process = app.facility<ProcessControl>();
  if (!process) return make_error("o controle do processo não está disponível");
  // Facilities are told before the restart because a successful one never comes back here to do it
  // afterwards.
  for (const auto& facility : app.facilities()) facility->application_exiting();
  Status restarted = process->restart();  // returns only on failure
  // Getting here is a failure even if the status holds no error, so this command never returns a
  // value; the fixed text covers that case.
  return make_error(restarted ? std::string("Não foi possível reiniciar o Vindra.") : restarted.error());
}

namespace {

// Null when the application has no updater; the four commands below then answer with the error
// that follows, and otherwise pass the updater's own result through unchanged.
Updater* updater_of(Application& app) { return app.facility<Updater>(); }
Error no_updater() { return Error{"o atualizador não está disponível"}; }

}  // namespace

Result<Json> updater_check(Application& app, const WindowHandle&) {
  Updater* updater = updater_of(app);
  return updater ? updater->check() : no_updater();
}

Result<Json> updater_download(Application& app, const WindowHandle&) {
  Updater* updater = updater_of(app);
  return updater ? updater->download() : no_updater();
}

Result<Json> updater_install(Application& app, const WindowHandle&) {
  Updater* updater = updater_of(app);
  return updater ? updater->install() : no_updater();
}

// Handed over as one updater call, not composed from the two commands above.
Result<Json> updater_download_and_install(Application& app, const WindowHandle&) {
  Updater* updater = updater_of(app);
  return updater ? updater->download_and_install() : no_updater();
}

}  // namespace vindra::platform::builtins
