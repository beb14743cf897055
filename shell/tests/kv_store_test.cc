/*
 * Checks a store of JSON values kept in a file: opened on a folder and a file name, changed with
 * set and remove, and written out by save. The tests look at the result from outside, by reading
 * the file, listing its folder or opening a second store on it. They also cover what happens
 * around a save or an open that goes wrong: the old file must survive a failed write, an unusable
 * one is moved aside, and leftovers of broken writes are cleared. The facility on top hands out
 * one shared store for each file name.
 */
#include "platform/kv_store.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "test_files.h"

namespace vindra::platform {
namespace {

using test::read_text;
using test::TempDir;
using test::write_text;

namespace fs = std::filesystem;

// Names only, hidden files included, and sorted because a directory iterator gives them in no
// fixed order. Comparing the whole list also reveals files that should not be there.
std::vector<fs::path> directory_entries(const fs::path& directory) {
  std::vector<fs::path> entries;
  for (const auto& entry : fs::directory_iterator(directory)) entries.push_back(entry.path().filename());
  std::sort(entries.begin(), entries.end());
  return entries;
}

TEST(KeyValueStoreTest, RoundTripsThroughAPrettyPrintedFileInANewDirectory) {
  TempDir temp;
  fs::path directory = temp.path() / "not" / "yet";
  auto store = KeyValueStore::open(directory, "settings.json");
  EXPECT_FALSE(store->get("locale"));

  store->set("locale", "es");
  // A stored null is a value: after reopening, get gives JSON null for it, while the removed key
  // gives nothing. The desktop settings rely on this difference to tell "off" from "never set".
  store->set("searchShortcut", nullptr);
  store->set("stickyNotes", Json::array({Json{{"documentId", "d1"}, {"open", true}}}));
  store->set("dropped", 1);
  store->remove("dropped");
  ASSERT_TRUE(store->save());

  EXPECT_EQ(read_text(directory / "settings.json"),
            "{\n"
            "  \"locale\": \"es\",\n"
            "  \"searchShortcut\": null,\n"
            "  \"stickyNotes\": [\n"
            "    {\n"
            "      \"documentId\": \"d1\",\n"
            "      \"open\": true\n"
            "    }\n"
            "  ]\n"
            "}\n");

  auto reopened = KeyValueStore::open(directory, "settings.json");
  EXPECT_EQ(reopened->get("locale"), Json("es"));
  EXPECT_EQ(reopened->get("searchShortcut"), Json(nullptr));
  EXPECT_EQ(reopened->get("stickyNotes"), store->get("stickyNotes"));
  EXPECT_FALSE(reopened->get("dropped"));
  EXPECT_EQ(directory_entries(directory), std::vector<fs::path>{"settings.json"});  // no temporary left
}

// Keeps every write past `bytes` failing, as a full disk would, for the
// lifetime of the object.
class FileSizeLimit {
 public:
  // Only the soft limit is lowered; the hard one stays, so the destructor is allowed to raise it
  // again. Passing the limit raises SIGXFSZ, which by default ends the process. Ignored, it leaves
  // write to fail with an error that the store can report. Both settings apply to the whole
  // process.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved_;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    // The limit is lifted before the handler comes back, so no write can meet the limit with the
    // signal's default action in force.
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_handler_);
  }

 private:
  rlimit saved_{};
  void (*previous_handler_)(int) = nullptr;
};

TEST(KeyValueStoreTest, AFailedSaveLeavesTheOldFileIntact) {
  TempDir temp;
  auto store = KeyValueStore::open(temp.path(), "settings.json");
  store->set("locale", "en");
  ASSERT_TRUE(store->save());
  std::string before = read_text(temp.path() / "settings.json");

  store->set("big", std::string(4096, 'x'));
  {
    // The 4096-character value cannot fit in 256 bytes, so the save must fail partway. The block
    // ends the limit before the test goes on.
    FileSizeLimit limit(256);
    auto saved = store->save();
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error(), "Não foi possível gravar settings.json: o arquivo passa do tamanho permitido.");
  }
  // The partial text must have gone to another file, and that file must be gone as well: a
  // truncated settings.json would lose the locale saved before.
  EXPECT_EQ(read_text(temp.path() / "settings.json"), before);
  EXPECT_EQ(directory_entries(temp.path()), std::vector<fs::path>{"settings.json"});
}

TEST(KeyValueStoreTest, WriteFailureCarriesTheSystemText) {
  TempDir temp;
  write_text(temp.path() / "file", "x");
  // The error is the bare reason; the sentence naming the file, seen in the failed save above, is
  // put around it by the store.
  auto written = write_file_atomically(temp.path() / "file" / "below.json", "{}");
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), "há um arquivo no lugar de uma pasta");
}

TEST(KeyValueStoreTest, AnUnreadableFileIsMovedAsideAndTheStoreStartsEmpty) {
  struct Case {
    const char* name;
    std::string contents;
    enum class Kind { File, Fifo, Directory } kind = Kind::File;
  };
  // An empty file counts as unreadable, unlike a missing one. Valid JSON can be refused too: 65
  // nested arrays are past the depth bound, and a string of eight mebibytes makes the file too
  // large. The 300,000 open brackets would exhaust the stack of a parser that recursed into them.
  const Case cases[] = {
      {"not JSON", "{\"locale\": \"en\""},
      {"an array", "[1, 2]"},
      {"a string", "\"en\""},
      {"empty", ""},
      {"nested past the bound", "{\"stickyNotes\":" + std::string(300'000, '[')},
      {"deep but whole", "{\"locale\":\"en\",\"x\":" + std::string(65, '[') + std::string(65, ']') + "}"},
      {"too large", "{\"locale\":\"" + std::string(8 * 1024 * 1024, 'e') + "\"}"},
      {"a FIFO", "", Case::Kind::Fifo},
      {"a directory", "", Case::Kind::Directory},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir temp;
    const fs::path file = temp.path() / "settings.json";
    switch (c.kind) {
      case Case::Kind::File:
        write_text(file, c.contents);
        break;
      case Case::Kind::Fifo:
        // Opening a FIFO for reading normally waits for a writer, and here none ever comes.
        ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
        break;
      case Case::Kind::Directory:
        fs::create_directory(file);
        break;
    }

    // Never blocks on a FIFO, never walks the nesting.
    auto store = KeyValueStore::open(temp.path(), "settings.json");
    EXPECT_FALSE(store->get("locale"));
    auto entries = directory_entries(temp.path());
    // A single entry means that the old one was renamed, not copied, and that opening alone writes
    // no new file.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(entries[0].string().starts_with("settings.json.unreadable-")) << entries[0];
    // The contents must be kept byte for byte, so that a user can still recover them by hand.
    if (c.kind == Case::Kind::File) EXPECT_EQ(read_text(temp.path() / entries[0]), c.contents);

    // The name is free again, even where a directory or a FIFO stood, so the next save works as
    // usual.
    store->set("locale", "es");
    ASSERT_TRUE(store->save());
    EXPECT_EQ(KeyValueStore::open(temp.path(), "settings.json")->get("locale"), Json("es"));
  }
}

TEST(KeyValueStoreTest, TemporaryFilesOfKilledWritesAreRemovedAtOpen) {
  TempDir temp;
  write_text(temp.path() / "settings.json", R"({"locale":"en"})");
  // A temporary is named after its target: a dot, the file name, ".tmp-" and six characters. The
  // next two must stay: one belongs to other.json, and "notours" has seven characters, so it does
  // not fit the pattern.
  write_text(temp.path() / ".settings.json.tmp-a1B2c3", "{\"half");
  write_text(temp.path() / ".other.json.tmp-a1B2c3", "{}");  // another file's write
  write_text(temp.path() / ".settings.json.tmp-notours", "{}");

  auto store = KeyValueStore::open(temp.path(), "settings.json");
  EXPECT_EQ(store->get("locale"), Json("en"));
  EXPECT_EQ(directory_entries(temp.path()),
            (std::vector<fs::path>{".other.json.tmp-a1B2c3", ".settings.json.tmp-notours", "settings.json"}));
}

TEST(KeyValueStoreTest, FacilityKeepsOneStorePerFileName) {
  TempDir temp;
  KeyValueStoreFacility facility(temp.path());
  auto first = facility.store("desktop-settings.json");
  ASSERT_TRUE(first);
  (*first)->set("locale", "en");
  // The same store comes back, so the locale is visible without a save. Two separate stores on one
  // file would each write their own values over the other's.
  auto again = facility.store("desktop-settings.json");
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, *first);
  EXPECT_EQ((*again)->get("locale"), Json("en"));
  auto other = facility.store("other.json");
  ASSERT_TRUE(other);
  EXPECT_NE(*other, *first);
  EXPECT_EQ((*first)->path(), temp.path() / "desktop-settings.json");

  // A facility made without a folder has nowhere to put a file, so asking it for a store gives an
  // error.
  KeyValueStoreFacility unplaced;
  EXPECT_FALSE(unplaced.store("desktop-settings.json"));
}

}  // namespace
}  // namespace vindra::platform
