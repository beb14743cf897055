#pragma once
// The file chooser's title and buttons in the program's interface language.

#include "desktop/desktop_state.h"
#include "platform/file_chooser.h"

namespace vindra::desktop {

platform::FileChooserTexts file_chooser_texts(DesktopLocale locale);

}  // namespace vindra::desktop
