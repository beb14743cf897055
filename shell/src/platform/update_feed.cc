/*
 * Fills in the updater's address template and decides from the answer's body whether a newer
 * release exists. The target() text of the running build, such as "linux-x86_64", both replaces
 * {{target}} in the address and selects the entry under "platforms". offered_release has three
 * outcomes: a release, an empty optional when nothing newer is offered, or an error in Portuguese.
 * Nothing is kept between calls.
 */
#include "platform/update_feed.h"

#include "platform/json.h"
#include "platform/update_version.h"

namespace vindra::platform {

namespace {

#if defined(__x86_64__)
// Becomes the second half of target(), so it must match the spelling of the feed's "platforms"
// keys; otherwise offered_release reports that the platform has no release.
constexpr std::string_view kArch = "x86_64";
#elif defined(__aarch64__)
constexpr std::string_view kArch = "aarch64";
#elif defined(__i386__)
constexpr std::string_view kArch = "i686";
#elif defined(__arm__)
constexpr std::string_view kArch = "armv7";
#elif defined(__riscv) && __riscv_xlen == 64
constexpr std::string_view kArch = "riscv64";
#else
#error "unknown processor architecture for the update feed"
#endif

Error invalid_feed(std::string_view why) {
  return make_error("O feed de atualizações é inválido: " + std::string(why) + ".");
}

// An absent key and a JSON null both give an empty optional, while a value of another type, such
// as a number, fails the whole feed.
Result<std::optional<std::string>> optional_text(const Json& feed, const char* key) {
  auto it = feed.find(key);
  if (it == feed.end() || it->is_null()) return std::optional<std::string>();
  if (!it->is_string()) return invalid_feed(std::string("\"") + key + "\" não é um texto");
  return std::optional<std::string>(it->get<std::string>());
}

Result<std::string> required_text(const Json& object, const char* key, std::string_view where) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
    return invalid_feed(std::string("falta \"") + key + "\"" + std::string(where));
  }
  return it->get<std::string>();
}

}  // namespace

UpdateTarget UpdateTarget::running(std::string current_version) {
  return UpdateTarget{"linux", std::string(kArch), "bin", std::move(current_version)};
}

std::string expand_feed_address(std::string_view address, const UpdateTarget& target) {
  const std::pair<std::string_view, std::string> values[] = {
      {"{{target}}", target.target()},
      {"{{current_version}}", target.current_version},
      {"{{arch}}", target.arch},
      {"{{bundle_type}}", target.bundle_type},
  };
  std::string out;
  std::size_t i = 0;
  // One pass from left to right: an inserted value is not scanned again, so a placeholder inside
  // it stays as text. With arch "x86_64", "/{{arch}}/f" gives "/x86_64/f".
  while (i < address.size()) {
    bool replaced = false;
    for (const auto& [placeholder, value] : values) {
      if (address.substr(i, placeholder.size()) == placeholder) {
        out += value;
        i += placeholder.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) out += address[i++];
  }
  return out;
}

Result<std::optional<UpdateRelease>> offered_release(std::string_view feed_body, const UpdateTarget& target) {
  // Both limits are checked on the raw text, before the parser builds anything from it.
  if (feed_body.size() > kMaxJsonBytes || json_nesting_depth(feed_body) > kMaxJsonDepth) {
    return invalid_feed("tem níveis demais ou é grande demais");
  }
  // The `false` turns parse exceptions off; bad input gives a discarded value instead, which the
  // next line tests.
  Json feed = Json::parse(feed_body, nullptr, false);
  if (feed.is_discarded()) return invalid_feed("não é JSON");
  if (!feed.is_object()) return invalid_feed("não é um objeto JSON");

  auto version = required_text(feed, "version", "");
  if (!version) return Error{version.error()};
  auto offered = SemanticVersion::parse(*version);
  if (!offered) return invalid_feed("\"" + *version + "\" não é uma versão semântica");
  auto running = SemanticVersion::parse(target.current_version);
  if (!running) return make_error("A versão em execução não é uma versão semântica: " + target.current_version + ".");
  // Equal versions count as nothing new: 1.4.0 offered to 1.4.0 gives the empty optional. This
  // comes before the other fields are read, so an old release without a url or signature is not an
  // error.
  if (*offered <= *running) return std::optional<UpdateRelease>();

  UpdateRelease release;
  release.version = *version;
  auto notes = optional_text(feed, "notes");
  if (!notes) return Error{notes.error()};
  release.notes = *notes;
  auto pub_date = optional_text(feed, "pub_date");
  if (!pub_date) return Error{pub_date.error()};
  release.pub_date = *pub_date;

  // Points into `feed`, which must outlive it. Once "platforms" is present, url and signature come
  // from its entry alone, with no fallback to the top level.
  const Json* source = &feed;
  std::string where;
  if (auto platforms = feed.find("platforms"); platforms != feed.end()) {
    if (!platforms->is_object()) return invalid_feed("\"platforms\" não é um objeto");
    auto entry = platforms->find(target.target());
    if (entry == platforms->end()) {
      return make_error("O feed de atualizações não tem a versão " + *version + " para " + target.target() + ".");
    }
    if (!entry->is_object()) return invalid_feed("a entrada de " + target.target() + " não é um objeto");
    source = &*entry;
    where = " em " + target.target();
  }
  auto url = required_text(*source, "url", where);
  if (!url) return Error{url.error()};
  auto signature = required_text(*source, "signature", where);
  if (!signature) return Error{signature.error()};
  release.url = *url;
  release.signature = *signature;
  return std::optional<UpdateRelease>(std::move(release));
}

}  // namespace vindra::platform
