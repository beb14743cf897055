#pragma once
// Minisign signatures of update packages, checked with Ed25519.
//
// A public-key file is an untrusted comment line and a base64 line of
// "Ed", an 8-byte key id and the 32-byte key. A signature file is an
// untrusted comment line, a base64 line of the algorithm ("ED": the file's
// BLAKE2b-512 digest was signed; "Ed": the file itself), the key id and the
// 64-byte signature, a "trusted comment: " line, and a base64 line of the
// global signature over the signature bytes followed by the trusted comment.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace vindra::platform {

using MinisignKeyId = std::array<std::uint8_t, 8>;

struct MinisignPublicKey {
  MinisignKeyId key_id{};
  std::array<std::uint8_t, 32> key{};

  // `encoded` is the base64 text of a whole public-key file.
  static Result<MinisignPublicKey> parse(std::string_view encoded);
};

struct MinisignSignature {
  bool prehashed = false;
  MinisignKeyId key_id{};
  std::array<std::uint8_t, 64> signature{};
  std::string trusted_comment;
  std::array<std::uint8_t, 64> global_signature{};

  // `text` is the signature file itself, or the base64 text of it.
  static Result<MinisignSignature> parse(std::string_view text);
};

// The key id as minisign prints it (16 upper-case hex digits).
std::string key_id_text(const MinisignKeyId& id);

// Checks `content` against `signature` with `key`. Every error is a complete
// Portuguese sentence that says what did not match.
Status verify_minisign(const MinisignPublicKey& key, const MinisignSignature& signature, std::string_view content);

// The same for a file's bytes (mapped, not copied).
Status verify_minisign_file(const MinisignPublicKey& key, const MinisignSignature& signature, const std::string& path);

}  // namespace vindra::platform
