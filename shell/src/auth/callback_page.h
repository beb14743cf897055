#pragma once
// What the loopback listener answers to each request the browser makes, and
// the two pages it shows there.

#include <string>
#include <string_view>

namespace vindra::auth {

inline constexpr std::string_view kCallbackPath = "/callback";

// The program's mark as an SVG document, compiled in from the web client's brand image.
extern const std::string_view kProductMark;

// The error page with `message` escaped (&, <, >).
std::string error_page(std::string_view message);
// The fixed page shown once the browser has handed the code over.
std::string_view success_page();

struct CallbackReply {
  enum class Next { KeepWaiting, Fail, Succeed };
  std::string_view status_line;  // "200 OK", "400 Bad Request", "404 Not Found", "405 Method Not Allowed"
  std::string body;              // empty when Succeed: the sign-in answers once it knows its outcome
  Next next = Next::KeepWaiting;
  std::string value;  // the code when Succeed, the sign-in's error text when Fail
};

// Decides on the bytes received on one connection. Only GET is the
// callback; a repeated code, state, error or description is refused. The
// state is checked before anything else of the callback, so a page that
// merely knows the port can neither end nor steer the sign-in.
CallbackReply answer_callback(std::string_view request_bytes, std::string_view expected_state);

}  // namespace vindra::auth
