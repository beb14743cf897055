#pragma once
// Records keep their keys in the order their writer gives, so every JSON value
// in the program is an ordered one.

#include <nlohmann/json.hpp>

namespace vindra {
using Json = nlohmann::ordered_json;
}
