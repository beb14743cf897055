/*
 * Reads single values out of a command's JSON arguments without converting between types. Each
 * reader looks the key up, checks the JSON type and only then extracts, so a bad argument ends as
 * an error result whose text is built by the two helpers here.
 */
#include "platform/command_arguments.h"

namespace vindra::platform {

namespace {

std::string missing_text(std::string_view key, std::string_view command) {
  return "O comando " + std::string(command) + " precisa do argumento \"" + std::string(key) + "\".";
}

std::string type_text(std::string_view key, std::string_view command, std::string_view expected) {
  return "O argumento \"" + std::string(key) + "\" do comando " + std::string(command) + " deve ser " +
         std::string(expected) + ".";
}

}  // namespace

Result<std::string> string_argument(const Json& args, std::string_view key, std::string_view command) {
  auto it = args.find(key);
  if (it == args.end()) return make_error(missing_text(key, command));
  // Null is refused here as a wrong type, while an empty text passes.
  if (!it->is_string()) return make_error(type_text(key, command, "um texto"));
  return it->get<std::string>();
}

Result<bool> bool_argument(const Json& args, std::string_view key, std::string_view command) {
  auto it = args.find(key);
  if (it == args.end()) return make_error(missing_text(key, command));
  // Numbers and texts such as 1 or "true" are not taken as booleans.
  if (!it->is_boolean()) return make_error(type_text(key, command, "verdadeiro ou falso"));
  return it->get<bool>();
}

Result<std::optional<std::string>> optional_string_argument(const Json& args, std::string_view key,
                                                            std::string_view command) {
  auto it = args.find(key);
  // A success holding no value, which callers must tell apart from an error result.
  if (it == args.end() || it->is_null()) return std::optional<std::string>();
  if (!it->is_string()) return make_error(type_text(key, command, "um texto ou nulo"));
  return std::optional<std::string>(it->get<std::string>());
}

}  // namespace vindra::platform
