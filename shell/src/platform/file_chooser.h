#pragma once
// The desktop's file chooser for a page's file input, with the program's own
// title and buttons in its interface language.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

namespace vindra::platform {

struct FileChooserTexts {
  std::string choose_file;   // title when one file is asked for
  std::string choose_files;  // title when several may be chosen
  std::string open;
  std::string cancel;
};

// The texts of the moment (the interface language may change while the program runs).
using FileChooserTextsSource = std::function<FileChooserTexts()>;

// A chooser of files to open, titled for one file or several; the caller owns it.
GtkFileChooserNative* new_file_chooser(GtkWindow* parent, bool several, const FileChooserTexts& texts);

// Shows the chooser for `request`, modal to `parent`, and answers the request
// with the files chosen or cancels it.
void run_file_chooser(GtkWindow* parent, WebKitFileChooserRequest* request, const FileChooserTexts& texts);

}  // namespace vindra::platform
