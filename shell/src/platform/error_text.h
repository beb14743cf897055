#pragma once
// Failures of the system and of HTTP transfers as a person reads them: short
// sentences in the program's language, never the libraries' English texts.

#include <glib.h>

#include <string>

namespace vindra::platform {

// The reason behind a failed file or socket call (an errno value).
std::string system_error_text(int error_number);

// The reason behind a failed HTTP transfer (what libsoup or GIO reported).
std::string transfer_error_text(const GError* error);

}  // namespace vindra::platform
