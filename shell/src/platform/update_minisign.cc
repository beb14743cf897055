/*
 * Parses minisign public keys and signatures and verifies content against them with libsodium.
 * Both parse functions split the decoded text into lines, check the line count, prefixes and byte
 * lengths, and only then copy fixed-size fields out. verify_minisign compares key ids, then checks
 * the signature over the content or its digest, then the global signature over the first signature
 * and the trusted comment; all three must pass. verify_minisign_file does the same on a read-only
 * mapping of the file.
 */
#include "platform/update_minisign.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

#include "platform/encoding.h"

namespace vindra::platform {

namespace {

constexpr std::string_view kUntrusted = "untrusted comment:";
constexpr std::string_view kTrusted = "trusted comment: ";

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// The lines of a text, without their "\r\n" or "\n" ends; empty lines dropped.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// Reads exactly N bytes without a check, so callers must have verified the length first.
template <std::size_t N>
void copy_bytes(std::array<std::uint8_t, N>& out, std::string_view bytes) {
  std::memcpy(out.data(), bytes.data(), N);
}

Error bad_key(std::string_view why) {
  return make_error("A chave pública de atualização é inválida: " + std::string(why) + ".");
}
Error bad_signature(std::string_view why) {
  return make_error("A assinatura da atualização é inválida: " + std::string(why) + ".");
}

// A library that cannot be initialised counts as a failed verification, so false does not always
// mean a wrong signature.
bool ed25519_verify(const std::array<std::uint8_t, 32>& key, const std::array<std::uint8_t, 64>& signature,
                    const unsigned char* message, std::size_t size) {
  // Safe to call from any thread and again; it only sets up the library once.
  if (sodium_init() < 0) return false;
  // An empty message still needs a valid pointer.
  static const unsigned char kNothing = 0;
  return crypto_sign_verify_detached(signature.data(), size ? message : &kNothing, size, key.data()) == 0;
}

// Owns the descriptor and the mapping; the view from bytes() is valid only as long as this object.
class FileMapping {
 public:
  ~FileMapping() {
    if (data_ && size_) ::munmap(data_, size_);
    if (fd_ >= 0) ::close(fd_);
  }
  Status open(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return make_error(std::system_category().message(errno));
    struct stat info {};
    if (::fstat(fd_, &info) != 0) return make_error(std::system_category().message(errno));
    size_ = static_cast<std::size_t>(info.st_size);
    // mmap rejects a length of zero, so an empty file stays unmapped and bytes() gives an empty
    // view.
    if (size_ == 0) return {};
    void* data = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd_, 0);
    if (data == MAP_FAILED) {
      // Keeps bytes() from pairing a null pointer with a non-zero length.
      size_ = 0;
      return make_error(std::system_category().message(errno));
    }
    data_ = data;
    return {};
  }
  std::string_view bytes() const { return {static_cast<const char*>(data_), size_}; }

 private:
  int fd_ = -1;
  void* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace

// Bytes 01 02 03 04 05 06 07 08 give "0807060504030201".
std::string key_id_text(const MinisignKeyId& id) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  // Stored little-endian; printed as one 64-bit number.
  for (auto it = id.rbegin(); it != id.rend(); ++it) {
    text.push_back(kHex[*it >> 4]);
    text.push_back(kHex[*it & 0xf]);
  }
  return text;
}

Result<MinisignPublicKey> MinisignPublicKey::parse(std::string_view encoded) {
  auto file = base64_decode(encoded);
  if (!file) return bad_key("não é base64");
  std::vector<std::string_view> lines = lines_of(*file);
  // The comment line is optional: two lines are accepted when the first is the comment, and one
  // line when it is the key itself.
  if (lines.size() == 2 && lines[0].starts_with(kUntrusted)) lines.erase(lines.begin());
  if (lines.size() != 1 || lines[0].starts_with(kUntrusted))
    return bad_key("não é um arquivo de chave pública minisign");
  auto bytes = base64_decode(lines[0]);
  // 2 bytes of algorithm, 8 of key id and 32 of key make 42; the fixed offsets below depend on
  // this check.
  if (!bytes || bytes->size() != 42) return bad_key("a linha da chave não tem 42 bytes em base64");
  if (bytes->compare(0, 2, "Ed") != 0) return bad_key("o algoritmo não é Ed25519");
  MinisignPublicKey key;
  copy_bytes(key.key_id, std::string_view(*bytes).substr(2, 8));
  copy_bytes(key.key, std::string_view(*bytes).substr(10, 32));
  return key;
}

Result<MinisignSignature> MinisignSignature::parse(std::string_view text) {
  std::string decoded;
  std::string_view trimmed = text;
  while (!trimmed.empty() && is_space(trimmed.front())) trimmed.remove_prefix(1);
  // Base64 never holds ':' or spaces, so the file's own first line tells the two forms apart.
  if (trimmed.starts_with(kUntrusted)) {
    // Copied into `decoded` so that both forms continue alike, with one string that owns the bytes
    // behind `lines`.
    decoded = std::string(trimmed);
  } else {
    auto file = base64_decode(text);
    if (!file) return bad_signature("não é base64 nem um arquivo de assinatura minisign");
    decoded = std::move(*file);
  }
  std::vector<std::string_view> lines = lines_of(decoded);
  // Empty lines are already dropped, so the four are the untrusted comment, the signature, the
  // trusted comment and the global signature, in that order.
  if (lines.size() != 4 || !lines[0].starts_with(kUntrusted) || !lines[2].starts_with(kTrusted)) {
    return bad_signature("não é um arquivo de assinatura minisign");
  }
  auto bytes = base64_decode(lines[1]);
  // 2 bytes of algorithm, 8 of key id and 64 of signature make 74.
  if (!bytes || bytes->size() != 74) return bad_signature("a linha da assinatura não tem 74 bytes em base64");
  MinisignSignature signature;
  std::string_view algorithm = std::string_view(*bytes).substr(0, 2);
  // The case of the second letter decides what verify_minisign feeds to Ed25519: the BLAKE2b
  // digest for "ED", the content itself for "Ed".
  if (algorithm == "ED") {
    signature.prehashed = true;
  } else if (algorithm != "Ed") {
    return bad_signature("o algoritmo não é Ed25519");
  }
  copy_bytes(signature.key_id, std::string_view(*bytes).substr(2, 8));
  copy_bytes(signature.signature, std::string_view(*bytes).substr(10, 64));
  // The rest of the line is kept byte for byte, because the global signature covers it; trimming
  // it further would break verification.
  signature.trusted_comment = std::string(lines[2].substr(kTrusted.size()));
  auto global = base64_decode(lines[3]);
  if (!global || global->size() != 64) return bad_signature("a assinatura global não tem 64 bytes em base64");
  copy_bytes(signature.global_signature, *global);
  return signature;
}

Status verify_minisign(const MinisignPublicKey& key, const MinisignSignature& signature, std::string_view content) {
  // The id only names a key, so a match proves nothing yet; a mismatch allows a clearer error than
  // a failed signature check.
  if (signature.key_id != key.key_id) {
    return make_error("A atualização foi assinada com outra chave (" + key_id_text(signature.key_id) +
                      "; a chave confiável é " + key_id_text(key.key_id) + ").");
  }
  const auto* message = reinterpret_cast<const unsigned char*>(content.data());
  std::size_t size = content.size();
  unsigned char digest[crypto_generichash_BYTES_MAX];
  if (signature.prehashed) {
    if (sodium_init() < 0 ||
        crypto_generichash(digest, sizeof digest, size ? message : digest, size, nullptr, 0) != 0) {
      return make_error("Não foi possível calcular o resumo BLAKE2b da atualização.");
    }
    // From here on the signed message is the 64-byte digest, whatever the size of the content.
    message = digest;
    size = sizeof digest;
  }
  if (!ed25519_verify(key.key, signature.signature, message, size)) {
    return make_error("A assinatura da atualização não confere com o pacote baixado.");
  }
  // Binds the comment to this signature, so one taken from another signature fails. A comment of
  // 11 bytes gives a message of 64 + 11 = 75 bytes.
  std::string global_message(reinterpret_cast<const char*>(signature.signature.data()), signature.signature.size());
  global_message += signature.trusted_comment;
  if (!ed25519_verify(key.key, signature.global_signature,
                      reinterpret_cast<const unsigned char*>(global_message.data()), global_message.size())) {
    return make_error("O comentário confiável da assinatura da atualização não confere.");
  }
  return {};
}

Status verify_minisign_file(const MinisignPublicKey& key, const MinisignSignature& signature, const std::string& path) {
  FileMapping file;
  if (Status opened = file.open(path); !opened) {
    return make_error("Não foi possível ler a atualização baixada: " + opened.error());
  }
  // `file` has to stay alive during this call, as the content is a view of its mapping.
  return verify_minisign(key, signature, file.bytes());
}

}  // namespace vindra::platform
