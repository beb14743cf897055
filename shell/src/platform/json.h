#pragma once
// Records keep their keys in the order their writer gives, so every JSON value
// in the program is an ordered one.

#include <cstddef>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace vindra {
using Json = nlohmann::ordered_json;

// Copying, writing and comparing a value walk it recursively, so JSON from
// outside (pages, files, servers) is taken only within these bounds, checked
// on the text before anything is built from it.
inline constexpr std::size_t kMaxJsonDepth = 64;
inline constexpr std::size_t kMaxJsonBytes = 8 * 1024 * 1024;

// How deeply `text` nests arrays and objects, counted without parsing it and
// without recursion; brackets inside strings do not count.
std::size_t json_nesting_depth(std::string_view text);

// The value of `text` when it is JSON within both bounds; nothing otherwise.
std::optional<Json> parse_bounded_json(std::string_view text);

}  // namespace vindra
