/*
 * Tests the parsing of minisign keys and signatures and the verification of a package against
 * them. The fixture makes real key pairs and signatures over a package on disk, then the tests
 * alter one part at a time: the content, the trusted comment, the key or its id. Both signature
 * forms, prehashed and legacy, go through the same checks. The parser tests need no fixture; they
 * build malformed texts by hand so that each one reaches a particular error message.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "main/application_manifest.h"
#include "platform/encoding.h"
#include "platform/update_minisign.h"
#include "update_test_support.h"

namespace vindra::platform {
namespace {

using update_test::MinisignKeyPair;
using update_test::ScratchDir;
namespace fs = std::filesystem;

// Replaces line `index` (0-based) of a signature file.
std::string with_line(const std::string& file, std::size_t index, const std::string& line) {
  // The file is split without its line ends. A final newline does not produce an extra empty line,
  // because the loop stops once start reaches the size.
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < file.size()) {
    std::size_t end = file.find('\n', start);
    lines.push_back(file.substr(start, end - start));
    // With no newline left, find gives npos; the substr above has then already taken the rest, and
    // moving start to the size ends the loop.
    start = end == std::string::npos ? file.size() : end + 1;
  }
  // Throws when the file has no such line, so a wrong index cannot pass unnoticed.
  lines.at(index) = line;
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

// Returns line index (0-based) without its newline. The file must hold at least index newlines:
// each step moves start just past the next one.
std::string line_of(const std::string& file, std::size_t index) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < index; ++i) start = file.find('\n', start) + 1;
  return file.substr(start, file.find('\n', start) - start);
}

// Holds a scratch folder with one package and two key pairs, of which only trusted_ is the key
// that verify accepts. Tests sign the file on disk and pass the content to verify separately, so
// the two can be made to differ.
class MinisignTest : public testing::Test {
 protected:
  MinisignTest() {
    std::string bytes;
    // The first term repeats after 256 bytes; mixing in i >> 7 breaks that repetition. Byte 0 is
    // 0, for example, while byte 256 is 0 ^ 2 = 2.
    for (int i = 0; i < 200000; ++i) bytes.push_back(static_cast<char>((i * 131) ^ (i >> 7)));
    package_ = bytes;
    update_test::write_file(scratch_ / "package", package_);
  }

  std::string sign(const MinisignKeyPair& key, bool legacy) const { return key.sign(scratch_ / "package", legacy); }

  // Parse errors and verification errors come back through the same Status, so a case only has to
  // name the message it expects.
  Status verify(const std::string& signature_text, const std::string& content) const {
    auto key = MinisignPublicKey::parse(trusted_.public_key_base64());
    EXPECT_TRUE(key) << key.error();
    auto signature = MinisignSignature::parse(signature_text);
    if (!signature) return Error{signature.error()};
    return verify_minisign(*key, *signature, content);
  }

  // Returns the folder it creates, so that a key pair can be built from it directly in a member
  // initializer.
  static fs::path make(const fs::path& folder) {
    fs::create_directory(folder);
    return folder;
  }

  // Must stay declared before the key pairs: members are initialized in this order, and both pairs
  // create their folders inside the scratch folder.
  ScratchDir scratch_;
  MinisignKeyPair trusted_{make(scratch_ / "trusted")};
  MinisignKeyPair other_{make(scratch_ / "other")};
  std::string package_;
};

TEST_F(MinisignTest, VerifiesBothFormsAndRefusesEveryMismatch) {
  const std::string not_matching = "A assinatura da atualização não confere com o pacote baixado.";
  const std::string bad_comment = "O comentário confiável da assinatura da atualização não confere.";
  // Flips a single bit in the middle, which leaves the length unchanged.
  std::string tampered = package_;
  tampered[tampered.size() / 2] ^= 1;

  struct Case {
    std::string name;
    // A function instead of a text, so that signing happens when the case runs and not while the
    // table is built.
    std::function<std::string()> signature;
    std::string content;
    std::string error;  // empty: verifies
  };
  const std::vector<Case> cases = {
      {"prehashed, file text", [&] { return sign(trusted_, false); }, package_, ""},
      {"prehashed, base64 of the file", [&] { return MinisignKeyPair::base64(sign(trusted_, false)); }, package_, ""},
      {"legacy, file text", [&] { return sign(trusted_, true); }, package_, ""},
      {"legacy, base64 of the file", [&] { return MinisignKeyPair::base64(sign(trusted_, true)); }, package_, ""},
      {"prehashed, tampered package", [&] { return sign(trusted_, false); }, tampered, not_matching},
      {"legacy, tampered package", [&] { return sign(trusted_, true); }, tampered, not_matching},
      {"legacy, truncated package", [&] { return sign(trusted_, true); }, package_.substr(1), not_matching},
      {"prehashed, tampered trusted comment",
       [&] { return with_line(sign(trusted_, false), 2, "trusted comment: vindra test 2"); }, package_, bad_comment},
      {"legacy, tampered trusted comment",
       [&] { return with_line(sign(trusted_, true), 2, "trusted comment: timestamp:0"); }, package_, bad_comment},
      {"another key", [&] { return sign(other_, false); }, package_, "A atualização foi assinada com outra chave"},
      {"another key wearing the trusted key's id",
       [&] {
         std::string file = sign(other_, false);
         // The decoded signature line is 2 algorithm bytes, 8 key id bytes and 64 signature bytes,
         // 74 in all.
         std::string bytes = *base64_decode(line_of(file, 1));
         // Two decodes are needed: the public key text is base64 of a whole key file, and the
         // second line of that file is base64 again.
         std::string trusted_key = *base64_decode(line_of(*base64_decode(trusted_.public_key_base64()), 1));
         // The id sits at offset 2 in both records. With the trusted id copied in, the check for
         // another key passes and only the signature itself can be refused.
         bytes.replace(2, 8, trusted_key.substr(2, 8));
         return with_line(file, 1, MinisignKeyPair::base64(bytes));
       },
       package_, not_matching},
  };
  for (const Case& c : cases) {
    Status verified = verify(c.signature(), c.content);
    if (c.error.empty()) {
      EXPECT_TRUE(verified) << c.name << ": " << verified.error();
    } else {
      ASSERT_FALSE(verified) << c.name;
      // rfind with position 0 tests for a prefix, because some messages continue with details.
      EXPECT_EQ(verified.error().rfind(c.error, 0), 0u) << c.name << ": " << verified.error();
    }
  }
}

TEST_F(MinisignTest, VerifiesAFileOnDisk) {
  auto key = MinisignPublicKey::parse(trusted_.public_key_base64());
  auto signature = MinisignSignature::parse(sign(trusted_, false));
  ASSERT_TRUE(key && signature);
  EXPECT_TRUE(verify_minisign_file(*key, *signature, (scratch_ / "package").string()));

  // An empty file can be read, so it fails as a mismatch; a missing file has its own message about
  // reading.
  update_test::write_file(scratch_ / "empty", "");
  Status empty = verify_minisign_file(*key, *signature, (scratch_ / "empty").string());
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error(), "A assinatura da atualização não confere com o pacote baixado.");

  Status missing = verify_minisign_file(*key, *signature, (scratch_ / "missing").string());
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().rfind("Não foi possível ler a atualização baixada: ", 0), 0u) << missing.error();
}

TEST(MinisignParse, RefusesMalformedKeysAndSignatures) {
  const std::string good_key_line = "RWQ6hJ/f8iobVSG7DN/ABBvpGOujYUChvs2k3ZNslb3ymHhz3VEiZaXy";
  struct KeyCase {
    std::string encoded;
    std::string error;
  };
  // The cases go one layer deeper each time: outer base64, file layout, length, algorithm. "Xd"
  // plus 40 bytes makes exactly 42, so the length check passes and the algorithm is what gets
  // refused.
  const std::vector<KeyCase> keys = {
      {"not base64!", "A chave pública de atualização é inválida: não é base64."},
      {MinisignKeyPair::base64("untrusted comment: x\n"),
       "A chave pública de atualização é inválida: não é um arquivo de chave pública minisign."},
      {MinisignKeyPair::base64("untrusted comment: x\nRWQ6hJ/f8iobVSG7\n"),
       "A chave pública de atualização é inválida: a linha da chave não tem 42 bytes em base64."},
      {MinisignKeyPair::base64("untrusted comment: x\n" +
                               MinisignKeyPair::base64(std::string("Xd") + std::string(40, 'k')) + "\n"),
       "A chave pública de atualização é inválida: o algoritmo não é Ed25519."},
  };
  for (const KeyCase& c : keys) {
    auto key = MinisignPublicKey::parse(c.encoded);
    ASSERT_FALSE(key) << c.encoded;
    EXPECT_EQ(key.error(), c.error);
  }
  // A key line without its comment line is accepted too, as long as it is still wrapped in the
  // outer base64.
  auto bare = MinisignPublicKey::parse(MinisignKeyPair::base64(good_key_line + "\n"));
  ASSERT_TRUE(bare) << bare.error();
  EXPECT_EQ(key_id_text(bare->key_id), "551B2AF2DF9F843A");

  // 2 + 72 = 74 bytes, the length the parser demands. The filler is no real signature, which is
  // enough because parsing does not verify.
  const std::string sig_line = MinisignKeyPair::base64(std::string("ED") + std::string(72, 's'));
  const std::string global_line = MinisignKeyPair::base64(std::string(64, 'g'));
  struct SignatureCase {
    std::string text;
    std::string error;
  };
  // Apart from the first text, each one has a single defect: a missing last line, a wrong label on
  // the third line, 10 bytes instead of 74, an unknown algorithm, or 5 bytes instead of 64.
  const std::vector<SignatureCase> signatures = {
      {"%%%", "A assinatura da atualização é inválida: não é base64 nem um arquivo de assinatura minisign."},
      {"untrusted comment: a\n" + sig_line + "\ntrusted comment: t\n",
       "A assinatura da atualização é inválida: não é um arquivo de assinatura minisign."},
      {"untrusted comment: a\n" + sig_line + "\nuntrusted comment: t\n" + global_line + "\n",
       "A assinatura da atualização é inválida: não é um arquivo de assinatura minisign."},
      {"untrusted comment: a\n" + MinisignKeyPair::base64("ED12345678") + "\ntrusted comment: t\n" + global_line,
       "A assinatura da atualização é inválida: a linha da assinatura não tem 74 bytes em base64."},
      {"untrusted comment: a\n" + MinisignKeyPair::base64(std::string("EX") + std::string(72, 's')) +
           "\ntrusted comment: t\n" + global_line,
       "A assinatura da atualização é inválida: o algoritmo não é Ed25519."},
      {"untrusted comment: a\n" + sig_line + "\ntrusted comment: t\n" + MinisignKeyPair::base64("short"),
       "A assinatura da atualização é inválida: a assinatura global não tem 64 bytes em base64."},
  };
  for (const SignatureCase& c : signatures) {
    auto signature = MinisignSignature::parse(c.text);
    ASSERT_FALSE(signature) << c.text;
    EXPECT_EQ(signature.error(), c.error);
  }
  // Carriage returns must be dropped from each line, or they would end up in the trusted comment;
  // the space inside the comment stays.
  auto crlf = MinisignSignature::parse("untrusted comment: a\r\n" + sig_line + "\r\ntrusted comment: t c\r\n" +
                                       global_line + "\r\n");
  ASSERT_TRUE(crlf) << crlf.error();
  EXPECT_TRUE(crlf->prehashed);
  EXPECT_EQ(crlf->trusted_comment, "t c");
}

TEST(MinisignParse, Base64IsStrict) {
  struct Case {
    std::string text;
    std::optional<std::string> decoded;
  };
  // Line breaks are skipped, but padding has to be exact and the unused low bits must be zero:
  // "Zg==" gives "f", while "Zh==" differs only in those bits and is refused. The URL alphabet's
  // "-" and "_" are refused as well.
  const std::vector<Case> cases = {
      {"", ""},
      {"Zg==", "f"},
      {"Zm8=", "fo"},
      {"Zm9v", "foo"},
      {"Zm9v\nYmFy\n", "foobar"},
      {"Zg=", std::nullopt},
      {"Zh==", std::nullopt},
      {"Zm9=", std::nullopt},
      {"Z===", std::nullopt},
      {"Zg==Zg==", std::nullopt},
      {"Zm9v-", std::nullopt},
      {"Zm_v", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(base64_decode(c.text), c.decoded) << c.text;
}

// The key compiled into the program decodes, and its id is the one its comment names.
TEST(MinisignParse, CompiledInKeyDecodes) {
  // An empty asset table is enough here, since only the updater's key is read from the manifest.
  const std::string encoded = app::build_application_manifest(EmbeddedAssetTable()).updater.public_key;
  auto key = MinisignPublicKey::parse(encoded);
  ASSERT_TRUE(key) << key.error();
  auto file = base64_decode(encoded);
  ASSERT_TRUE(file);
  EXPECT_NE(file->find("minisign public key " + key_id_text(key->key_id)), std::string::npos) << *file;
}

}  // namespace
}  // namespace vindra::platform
