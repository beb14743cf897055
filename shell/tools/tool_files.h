#pragma once
// File reading and writing for the build's generators: whole files, JSON, and
// outputs rewritten only when their text changes, so builds stay incremental.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "platform/json.h"
#include "platform/result.h"

namespace vindra::tools {

inline Result<std::string> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return make_error("cannot read " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return make_error("cannot read " + path.string());
  return text.str();
}

inline Result<Json> read_json(const std::filesystem::path& path) {
  auto text = read_file(path);
  if (!text) return Error{text.error()};
  try {
    return Json::parse(*text);
  } catch (const Json::exception& e) {
    return make_error(path.string() + ": " + e.what());
  }
}

// Writes through a temporary file renamed into place; nothing when the text is the same.
inline Status write_if_changed(const std::filesystem::path& path, const std::string& text) {
  if (auto existing = read_file(path); existing && *existing == text) return {};
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  std::filesystem::path temporary = path;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) return make_error("cannot write " + temporary.string());
  }
  std::filesystem::rename(temporary, path, ec);
  if (ec) return make_error("cannot write " + path.string() + ": " + ec.message());
  return {};
}

}  // namespace vindra::tools
