#include <gtest/gtest.h>

#include "desktop/file_chooser_texts.h"
#include "platform/gobject.h"

namespace vindra::desktop {
namespace {

// The chooser a page's file input opens carries the program's title and buttons in its language, never
// the toolkit's English default.
TEST(DesktopFileChooserTest, IsTitledInTheInterfaceLanguage) {
  if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "GTK could not open the display";
  struct Case {
    DesktopLocale locale;
    bool several;
    const char* title;
    const char* open;
  };
  const Case cases[] = {
      {DesktopLocale::PtBr, false, "Escolher arquivo", "Abrir"},
      {DesktopLocale::PtBr, true, "Escolher arquivos", "Abrir"},
      {DesktopLocale::En, false, "Choose a file", "Open"},
      {DesktopLocale::Es, true, "Elegir archivos", "Abrir"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    auto chooser =
        GRef<GtkFileChooserNative>::adopt(platform::new_file_chooser(nullptr, c.several, file_chooser_texts(c.locale)));
    EXPECT_STREQ(gtk_native_dialog_get_title(GTK_NATIVE_DIALOG(chooser.get())), c.title);
    EXPECT_STREQ(gtk_file_chooser_native_get_accept_label(chooser.get()), c.open);
    EXPECT_EQ(gtk_file_chooser_get_select_multiple(GTK_FILE_CHOOSER(chooser.get())), c.several);
  }
}

}  // namespace
}  // namespace vindra::desktop
