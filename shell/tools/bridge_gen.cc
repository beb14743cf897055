// Writes one of the two command tables of the native bridge from its one
// declaration (manifest/bridge.json): for each command a struct of its decoded
// arguments, the declaration of its body (written by hand), and the table that
// decodes a call's arguments and hands them to the body.
//
//   vindra-bridge-gen --declaration bridge.json --part program|builtins
//                     --header out.h --source out.cc
//
// "program" is the program's own commands (namespace vindra::app, bodies in
// vindra::app::commands); "builtins" the shell's (namespace vindra::platform,
// bodies in vindra::platform::builtins). Outputs are rewritten only when their
// text changes, so builds stay incremental.

#include <filesystem>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/json.h"
#include "platform/result.h"
#include "tool_files.h"

namespace fs = std::filesystem;
using vindra::Error;
using vindra::Json;
using vindra::make_error;
using vindra::Result;
using vindra::Status;

namespace {

struct Argument {
  std::string key;     // as the page sends it
  std::string member;  // snake case
  std::string type;    // string, boolean, string?, json?
};

struct Command {
  std::string name;
  std::string function;  // the body's name
  std::string runs;
  std::vector<Argument> args;
};

std::string snake_case(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c >= 'A' && c <= 'Z') {
      out += '_';
      out += static_cast<char>(c - 'A' + 'a');
    } else if (c == ':' || c == '-') {
      out += '_';
    } else {
      out += c;
    }
  }
  return out;
}

std::string pascal_case(std::string_view snake) {
  std::string out;
  bool upper = true;
  for (char c : snake) {
    if (c == '_') {
      upper = true;
      continue;
    }
    out += upper && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    upper = false;
  }
  return out;
}

Result<std::vector<Command>> read_commands(const Json& declaration, const std::string& part) {
  static const std::set<std::string> kTypes = {"string", "boolean", "string?", "json?"};
  static const std::set<std::string> kRuns = {"sync", "async", "blocking"};
  const bool builtins = part == "builtins";
  std::vector<Command> commands;
  std::set<std::string> names;
  try {
    for (const Json& entry : declaration.at(builtins ? "builtins" : "commands")) {
      Command command;
      command.name = entry.at("name").get<std::string>();
      command.runs = entry.at("runs").get<std::string>();
      const auto windows = entry.at("windows").get<std::vector<std::string>>();
      if (!names.insert(command.name).second) return make_error("declared twice: " + command.name);
      if (!kRuns.contains(command.runs)) return make_error(command.name + ": runs must be sync, async or blocking");
      if ((command.name.find(':') != std::string::npos) != builtins)
        return make_error(command.name + ": built-in names, and only they, hold a ':'");
      if (!builtins && windows != std::vector<std::string>{"*"})
        return make_error(command.name + ": the program's commands are open to every window ([\"*\"])");
      command.function = snake_case(command.name);
      for (const auto& [key, type] : entry.at("args").items()) {
        const std::string text = type.get<std::string>();
        if (!kTypes.contains(text)) return make_error(command.name + ": unknown argument type " + text);
        command.args.push_back({key, snake_case(key), text});
      }
      commands.push_back(std::move(command));
    }
  } catch (const Json::exception& e) {
    return make_error(std::string("bridge declaration: ") + e.what());
  }
  return commands;
}

std::string member_type(const std::string& type) {
  if (type == "string") return "std::string";
  if (type == "boolean") return "bool";
  if (type == "string?") return "std::optional<std::string>";
  return "Json";
}

std::string body_signature(const Command& command, const std::string& app_type, const std::string& window_type) {
  std::string text = "Result<Json> " + command.function + "(" + app_type + "& app, const " + window_type + "& caller";
  if (!command.args.empty()) text += ", const " + pascal_case(command.function) + "Arguments& arguments";
  return text + ")";
}

struct Output {
  std::string header;
  std::string source;
};

Output generate(const std::vector<Command>& commands, const std::string& part, const std::string& header_name) {
  const bool builtins = part == "builtins";
  const std::string outer = builtins ? "vindra::platform" : "vindra::app";
  const std::string inner = builtins ? "builtins" : "commands";
  const std::string table = builtins ? "builtin_command_table" : "command_table";
  const std::string app_type = builtins ? "Application" : "platform::Application";
  const std::string window_type = builtins ? "WindowHandle" : "platform::WindowHandle";
  const std::string platform_prefix = builtins ? "" : "platform::";

  std::ostringstream h;
  h << "// Generated by vindra-bridge-gen from manifest/bridge.json. Do not edit.\n#pragma once\n\n"
       "#include <optional>\n#include <span>\n#include <string>\n\n#include \"platform/command_table.h\"\n\n"
    << "namespace " << outer << " {\n\n";
  h << "// The " << (builtins ? "shell's built-in" : "program's") << " commands, in their declared order.\n"
    << "std::span<const " << platform_prefix << "CommandEntry> " << table << "();\n\n";
  h << "namespace " << inner << " {\n\n";
  for (const Command& command : commands) {
    if (command.args.empty()) continue;
    h << "struct " << pascal_case(command.function) << "Arguments {\n";
    for (const Argument& arg : command.args) h << "  " << member_type(arg.type) << " " << arg.member << ";\n";
    h << "};\n\n";
  }
  h << "// The bodies, written by hand; each answers its value or its error text.\n";
  for (const Command& command : commands) h << body_signature(command, app_type, window_type) << ";\n";
  h << "\n}  // namespace " << inner << "\n}  // namespace " << outer << "\n";

  std::ostringstream c;
  c << "// Generated by vindra-bridge-gen from manifest/bridge.json. Do not edit.\n#include \"" << header_name
    << "\"\n\n#include \"platform/command_arguments.h\"\n\nnamespace " << outer << " {\n\nnamespace {\n\n";
  const std::string runs_prefix = platform_prefix + "Runs::";
  for (const Command& command : commands) {
    c << "Result<Json> call_" << command.function << "(" << app_type << "& app, const Json& args, const " << window_type
      << "& caller) {\n";
    if (command.args.empty()) c << "  (void)args;\n";
    for (const Argument& arg : command.args) {
      if (arg.type == "json?") {
        c << "  Json " << arg.member << " = args.value(\"" << arg.key << "\", Json());\n";
        continue;
      }
      const std::string decoder = arg.type == "string"    ? "string_argument"
                                  : arg.type == "boolean" ? "bool_argument"
                                                          : "optional_string_argument";
      c << "  auto " << arg.member << " = " << platform_prefix << decoder << "(args, \"" << arg.key << "\", \""
        << command.name << "\");\n"
        << "  if (!" << arg.member << ") return make_error(" << arg.member << ".error());\n";
    }
    c << "  return " << inner << "::" << command.function << "(app, caller";
    if (!command.args.empty()) {
      c << ", {";
      for (std::size_t i = 0; i < command.args.size(); ++i) {
        const Argument& arg = command.args[i];
        c << (i ? ", " : "")
          << (arg.type == "json?" ? "std::move(" + arg.member + ")" : "std::move(*" + arg.member + ")");
      }
      c << "}";
    }
    c << ");\n}\n\n";
  }
  c << "}  // namespace\n\nstd::span<const " << platform_prefix << "CommandEntry> " << table << "() {\n"
    << "  static const " << platform_prefix << "CommandEntry entries[] = {\n";
  for (const Command& command : commands) {
    std::string runs = command.runs == "sync" ? "Sync" : command.runs == "async" ? "Async" : "Blocking";
    c << "      {\"" << command.name << "\", " << runs_prefix << runs << ", &call_" << command.function << "},\n";
  }
  c << "  };\n  return entries;\n}\n\n}  // namespace " << outer << "\n";
  return {h.str(), c.str()};
}

Status run(int argc, char** argv) {
  std::string declaration_path, part, header, source;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string flag = argv[i];
    std::string value = argv[i + 1];
    if (flag == "--declaration")
      declaration_path = value;
    else if (flag == "--part")
      part = value;
    else if (flag == "--header")
      header = value;
    else if (flag == "--source")
      source = value;
    else
      return make_error("unknown flag " + flag);
  }
  if (declaration_path.empty() || header.empty() || source.empty() || (part != "program" && part != "builtins"))
    return make_error("usage: --declaration FILE --part program|builtins --header FILE --source FILE");
  auto declaration = vindra::tools::read_json(declaration_path);
  if (!declaration) return Error{declaration.error()};
  auto commands = read_commands(*declaration, part);
  if (!commands) return Error{commands.error()};
  Output output = generate(*commands, part, "generated/" + fs::path(header).filename().string());
  if (auto status = vindra::tools::write_if_changed(header, output.header); !status) return status;
  return vindra::tools::write_if_changed(source, output.source);
}

}  // namespace

int main(int argc, char** argv) {
  Status status = run(argc, argv);
  if (!status) {
    std::cerr << "vindra-bridge-gen: " << status.error() << "\n";
    return 1;
  }
  return 0;
}
