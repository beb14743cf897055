#pragma once
// Accelerator texts such as "CommandOrControl+Shift+Space": modifiers and
// exactly one key, joined by "+", names matched without regard to case.

#include <string>
#include <string_view>

#include "platform/result.h"

namespace vindra::platform {

enum AcceleratorModifier : unsigned {
  kModControl = 1u << 0,  // CommandOrControl, CmdOrCtrl, Control, Ctrl
  kModShift = 1u << 1,    // Shift
  kModAlt = 1u << 2,      // Alt, Option
  kModSuper = 1u << 3,    // Super, Meta, Command, Cmd
};

struct Accelerator {
  unsigned modifiers = 0;    // AcceleratorModifier bits
  unsigned long keysym = 0;  // the X keysym of the key
  bool operator==(const Accelerator&) const = default;
};

// Fails with an English text naming what is wrong.
Result<Accelerator> parse_accelerator(std::string_view text);

}  // namespace vindra::platform
