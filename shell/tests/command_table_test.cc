/*
 * Checks the pieces that a page's message meets: parse_bridge_message turns text into a command
 * and an args object, the argument decoders take typed values out of such an object, the command
 * table places each command as sync or async, and bridge_reply wraps the answer. The rule for
 * closing a window by its label is tested beside them. Each function is called on its own with
 * literal input, and the tests share no state. Refusals are compared word for word, so a change of
 * wording has to be made here too.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "main/command_table.h"
#include "main/window_policy.h"
#include "platform/bridge.h"

namespace vindra::app {
namespace {

TEST(CommandTable, HoldsTheNineteenCommandsWithTheirPlacement) {
  std::set<std::string> sync;
  std::set<std::string> async;
  // Names are gathered into sets, so a command entered twice with the same placement would leave
  // its group one short. The eight sync names and eleven async ones make up the nineteen.
  for (const CommandEntry& entry : command_table()) {
    (entry.runs == Runs::Sync ? sync : async).insert(std::string(entry.name));
  }
  // The sync group is compared in full, so moving a command to the other placement breaks both
  // this check and the count below.
  EXPECT_EQ(sync, (std::set<std::string>{"close_sticky_note", "hide_desktop_search", "get_desktop_settings",
                                         "open_desktop_document", "take_pending_desktop_document",
                                         "clear_pending_desktop_document", "quit_program", "ready_to_quit"}));
  EXPECT_EQ(async.size(), 11u);
  EXPECT_TRUE(async.count("desktop_auth_login"));
  EXPECT_TRUE(async.count("set_sticky_note_pinned"));
}

TEST(ArgumentDecoding, RefusesMissingAndIllTypedArgumentsNamingThem) {
  struct Case {
    const char* args;
    bool ok;
    const char* text;  // the answer's value, or the refusal
  };
  // A missing key and a key of the wrong type get different refusals, and null counts as the wrong
  // type, not as missing. Keys are case-sensitive, so DocumentId leaves documentId missing. An
  // empty string is a valid value here; the decoder checks the type and not the content.
  const Case strings[] = {
      {R"({"documentId":"d1"})", true, "d1"},
      {R"({"documentId":""})", true, ""},
      {R"({})", false, "O comando open_desktop_document precisa do argumento \"documentId\"."},
      {R"({"documentId":null})", false,
       "O argumento \"documentId\" do comando open_desktop_document deve ser um texto."},
      {R"({"documentId":7})", false, "O argumento \"documentId\" do comando open_desktop_document deve ser um texto."},
      {R"({"DocumentId":"d1"})", false, "O comando open_desktop_document precisa do argumento \"documentId\"."},
  };
  for (const Case& c : strings) {
    Result<std::string> value = string_argument(Json::parse(c.args), "documentId", "open_desktop_document");
    ASSERT_EQ(value.ok(), c.ok) << c.args;
    EXPECT_EQ(value.ok() ? *value : value.error(), c.text) << c.args;
  }

  // The result is dereferenced to compare the decoded value: testing the Result itself would say
  // whether decoding worked, not that it gave false.
  EXPECT_TRUE(*bool_argument(Json::parse(R"({"pinned":false})"), "pinned", "set_sticky_note_pinned") == false);
  // The number 1 is refused instead of being read as true.
  Result<bool> truthy = bool_argument(Json::parse(R"({"pinned":1})"), "pinned", "set_sticky_note_pinned");
  ASSERT_FALSE(truthy.ok());
  EXPECT_EQ(truthy.error(), "O argumento \"pinned\" do comando set_sticky_note_pinned deve ser verdadeiro ou falso.");
}

TEST(ArgumentDecoding, AcceleratorIsOptionalAndNullable) {
  auto decode = [](const char* args) {
    return optional_string_argument(Json::parse(args), "accelerator", "set_search_shortcut");
  };
  // There are two layers: the Result says whether decoding worked, the optional inside it whether
  // a text was given. An absent key and null both succeed with an empty optional, while a number
  // fails the Result.
  EXPECT_EQ(*decode("{}"), std::nullopt);
  EXPECT_EQ(*decode(R"({"accelerator":null})"), std::nullopt);
  EXPECT_EQ(*decode(R"({"accelerator":"Alt+K"})"), std::optional<std::string>("Alt+K"));
  Result<std::optional<std::string>> number = decode(R"({"accelerator":5})");
  ASSERT_FALSE(number.ok());
  EXPECT_EQ(number.error(), "O argumento \"accelerator\" do comando set_search_shortcut deve ser um texto ou nulo.");
}

TEST(WindowPolicy, CloseActionByLabel) {
  struct Case {
    const char* label;
    bool tray;
    CloseAction action;
  };
  // The tray flag changes the answer for main alone. The labels main and desktop-search must match
  // in full, so mainly closes normally, whereas sticky notes are recognised by the prefix sticky-,
  // in lower case, even with nothing after it.
  const Case cases[] = {
      {"main", false, CloseAction::ExitApplication},
      {"main", true, CloseAction::Hide},
      {"desktop-search", false, CloseAction::Hide},
      {"desktop-search", true, CloseAction::Hide},
      {"sticky-0e1f2a3b", true, CloseAction::AskStickyPage},
      {"sticky-abcdefg", false, CloseAction::AskStickyPage},  // fourteen characters, still a sticky note
      {"sticky-", false, CloseAction::AskStickyPage},
      {"Sticky-x", false, CloseAction::CloseNormally},
      {"mainly", false, CloseAction::CloseNormally},
      {"desktop-search2", false, CloseAction::CloseNormally},
      {"", false, CloseAction::CloseNormally},
  };
  for (const Case& c : cases) EXPECT_EQ(close_action(c.label, c.tray), c.action) << c.label;
}

TEST(BridgeMessages, ParsesCommandAndArguments) {
  // Payloads nested far deeper than any page needs, refused before anything walks them.
  const std::string deep_payload = R"({"cmd":"event:emit","args":{"event":"e","payload":)" + std::string(50'000, '[') +
                                   std::string(50'000, ']') + "}}";
  // Brackets inside a string are text and do not add depth, so the depth check has to know where
  // strings begin and end.
  const std::string brackets_in_text = R"({"cmd":"x","args":{"t":")" + std::string(10'000, '[') + R"("}})";
  // The message object and args are two levels, so 62 arrays bring the depth to 64, which is
  // accepted; the next text has 63 arrays, reaches 65 and is refused.
  const std::string at_the_bound = R"({"cmd":"x","args":{"p":)" + std::string(62, '[') + std::string(62, ']') + "}}";
  const std::string past_the_bound = R"({"cmd":"x","args":{"p":)" + std::string(63, '[') + std::string(63, ']') + "}}";
  const std::string too_large = R"({"cmd":"x","args":{"t":")" + std::string(8 * 1024 * 1024, 'a') + R"("}})";
  // Letters are fine in a command name, so what gets this one refused is its length of 65.
  const std::string long_name = R"({"cmd":")" + std::string(65, 'c') + R"("})";
  struct Case {
    std::string text;
    bool ok;
    const char* command_or_error;
  };
  // The row of 300,000 open braces is not valid JSON, yet it is refused for its nesting: the depth
  // check comes before the parser and spares it from such input.
  const Case cases[] = {
      {R"({"cmd":"get_desktop_settings"})", true, "get_desktop_settings"},
      {R"({"cmd":"x","args":null})", true, "x"},
      {R"({"cmd":"x","args":{"a":1}})", true, "x"},
      {R"({"cmd":"x","args":[1]})", false, "os argumentos do comando x não são um objeto"},
      {R"({"cmd":""})", false, "mensagem sem comando"},
      {R"({"cmd":5})", false, "mensagem sem comando"},
      {R"([1,2])", false, "mensagem inválida da página"},
      {R"(not json)", false, "mensagem inválida da página"},
      {deep_payload, false, "mensagem da página aninhada demais"},
      {std::string(300'000, '{'), false, "mensagem da página aninhada demais"},
      {brackets_in_text, true, "x"},
      {at_the_bound, true, "x"},
      {past_the_bound, false, "mensagem da página aninhada demais"},
      {too_large, false, "mensagem da página grande demais"},
      {long_name, false, "nome de comando inválido"},
  };
  for (const Case& c : cases) {
    Result<platform::BridgeMessage> message = platform::parse_bridge_message(c.text);
    // The text is cut to 80 characters because one case is over eight megabytes and would flood
    // the failure output.
    ASSERT_EQ(message.ok(), c.ok) << c.text.substr(0, 80);
    EXPECT_EQ(message.ok() ? message->command : message.error(), c.command_or_error) << c.text.substr(0, 80);
    // Missing and null args also arrive as an object, so a command can look up its arguments
    // without checking for that first.
    if (message.ok()) EXPECT_TRUE(message->args.is_object());
  }
}

TEST(BridgeMessages, RepliesCarryValueOrPlainError) {
  // On success the second argument is JSON text and is embedded as it stands, with b still before
  // a. On failure it is plain text, so it is quoted and its inner quotes are escaped.
  EXPECT_EQ(platform::bridge_reply(true, R"({"b":1,"a":null})"), R"({"ok":true,"value":{"b":1,"a":null}})");
  EXPECT_EQ(platform::bridge_reply(false, "Falhou \"aqui\"."), R"({"ok":false,"error":"Falhou \"aqui\"."})");
}

}  // namespace
}  // namespace vindra::app
