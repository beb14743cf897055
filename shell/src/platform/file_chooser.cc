/*
 * Answers a page's file request through a native GTK chooser. run_file_chooser prepares the
 * dialog, shows it and returns at once; on_response runs later, when the user decides, and settles
 * the request. The dialog and the request are kept alive in between by one reference each, which
 * on_response releases.
 */
#include "platform/file_chooser.h"

#include <vector>

#include "platform/gobject.h"

namespace vindra::platform {
namespace {

void on_response(GtkNativeDialog* dialog, gint response, gpointer request_ptr) {
  // Both references were taken when the chooser was shown; they end with its answer.
  auto request = GRef<WebKitFileChooserRequest>::adopt(WEBKIT_FILE_CHOOSER_REQUEST(request_ptr));
  auto chooser = GRef<GtkNativeDialog>::adopt(dialog);
  // Closing the dialog counts as a refusal too, and the request still has to be answered.
  if (response != GTK_RESPONSE_ACCEPT) {
    webkit_file_chooser_request_cancel(request.get());
    return;
  }
  GSList* chosen = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
  std::vector<const gchar*> files;
  for (GSList* item = chosen; item; item = item->next) files.push_back(static_cast<const gchar*>(item->data));
  // WebKit finds the end of the array by this null. The array only borrows the names from chosen,
  // so the list is freed after the call.
  files.push_back(nullptr);
  webkit_file_chooser_request_select_files(request.get(), files.data());
  g_slist_free_full(chosen, g_free);
}

}  // namespace

GtkFileChooserNative* new_file_chooser(GtkWindow* parent, bool several, const FileChooserTexts& texts) {
  GtkFileChooserNative* chooser =
      gtk_file_chooser_native_new(several ? texts.choose_files.c_str() : texts.choose_file.c_str(), parent,
                                  GTK_FILE_CHOOSER_ACTION_OPEN, texts.open.c_str(), texts.cancel.c_str());
  // Without a parent there is no window to be modal to.
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), parent != nullptr);
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(chooser), several);
  return chooser;
}

void run_file_chooser(GtkWindow* parent, WebKitFileChooserRequest* request, const FileChooserTexts& texts) {
  GtkFileChooserNative* chooser =
      new_file_chooser(parent, webkit_file_chooser_request_get_select_multiple(request), texts);
  if (GtkFileFilter* filter = webkit_file_chooser_request_get_mime_types_filter(request)) {
    gtk_file_chooser_set_filter(GTK_FILE_CHOOSER(chooser), filter);
  }
  // Only the first file of an earlier selection is marked again, even when several were chosen.
  if (const gchar* const* selected = webkit_file_chooser_request_get_selected_files(request); selected && selected[0]) {
    gtk_file_chooser_select_filename(GTK_FILE_CHOOSER(chooser), selected[0]);
  }
  // The answer comes after this function has returned, so the request needs a reference of its
  // own; on_response adopts it.
  g_signal_connect(chooser, "response", G_CALLBACK(&on_response), g_object_ref(request));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

}  // namespace vindra::platform
