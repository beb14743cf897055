#pragma once
// URL parsing and form encoding.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/result.h"

namespace vindra::auth {

using FormPairs = std::vector<std::pair<std::string, std::string>>;

struct ParsedUrl {
  std::string scheme;  // lower case
  std::string host;    // IPv6 literals keep their brackets
  std::string path;
  std::string query;  // without "?", empty when there is none
};

// Parses an absolute URL; the error is the parser's own text.
Result<ParsedUrl> parse_url(const std::string& text);

// application/x-www-form-urlencoded, pairs in the given order.
std::string form_encode(const FormPairs& pairs);
// The reverse: "+" is a blank, percent escapes decoded (malformed ones kept as
// written), invalid UTF-8 replaced by U+FFFD. Empty pieces are skipped.
FormPairs form_decode(std::string_view query);

// Appends `pairs` to the URL's query, after any pairs it already has.
Result<std::string> append_query(const std::string& url, const FormPairs& pairs);

}  // namespace vindra::auth
