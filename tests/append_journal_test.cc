// The append journal: its format (what it writes reads back, and nothing else is taken
// for a journal, so that a torn or altered one never cuts a file); an append cut short by
// a power cut or failed by any one call of it, and then the next program to open the file,
// on the file system in memory: the batch is there whole or not at all; and journals that
// are not to be honoured (planted, another user's, a link) cut nothing.
#include "safe_file/append_journal.h"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "record_file_fixture.h"
#include "records/record_file.h"
#include "support/faulty_file_system.h"
#include "support/memory_file_system.h"

namespace {

using record_file_fixture::describe;
using record_file_fixture::list_of;
using record_file_fixture::make;
using record_file_fixture::make10;
using record_file_fixture::records_of;
using support::fault;
using support::faulty_file_system;
using support::memory_file_system;

constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();

TEST(AppendJournalFormat, ReadsBackWhatItWrites) {
  for (const journal_entry entry :
       {journal_entry{0, 0, 0, 0}, journal_entry{131077, 1234567, 64, 0x0123456789abcdef},
        journal_entry{kMost, kMost, 64, kMost}}) {
    const std::string bytes = journal_encode(entry);
    EXPECT_LE(bytes.size(), 128u);
    EXPECT_TRUE(bytes.starts_with("append-journal 2 ")) << bytes;
    EXPECT_TRUE(bytes.ends_with("\n")) << bytes;
    EXPECT_EQ(journal_decode(bytes), entry) << bytes;
  }
}

TEST(AppendJournalFormat, NamesTheJournalAfterTheFile) {
  EXPECT_EQ(journal_path("student.txt"), "student.txt-journal");
  EXPECT_EQ(journal_path("/srv/lab/student.txt"), "/srv/lab/student.txt-journal");
}

// Every prefix of a journal is torn, and every change of one byte is caught.
TEST(AppendJournalFormat, RefusesTornAndAlteredJournals) {
  const std::string bytes = journal_encode({131077, 1234567, 64, 0x0123456789abcdef});
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    EXPECT_EQ(journal_decode(bytes.substr(0, size)), std::nullopt) << size << " bytes";
  }
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    for (char to : {'0', '1', '9', 'a', ' ', '\n', '\0'}) {
      if (bytes[at] == to) continue;
      std::string altered = bytes;
      altered[at] = to;
      EXPECT_EQ(journal_decode(altered), std::nullopt) << "byte " << at << " made '" << to << "'";
    }
  }
}

TEST(AppendJournalFormat, RefusesWhatItDoesNotWrite) {
  const std::string good = journal_encode({1, 2, 2, 3});
  const std::string cases[] = {
      good + "x",                                                  // bytes behind it
      good + good,                                                 // two journals
      "append-journal 1" + good.substr(16),                        // another version
      "append-journal 2 01 2 2 " + good.substr(good.size() - 34),  // a leading zero
      "append-journal 2 +1 2 2 " + good.substr(good.size() - 34),  // a sign
      "append-journal 2 1 18446744073709551616 0 " + good.substr(good.size() - 34),  // 65 bits
      "append-journal 2 1 2 3 " + good.substr(good.size() - 34),    // a tail past the start
      "append-journal 2 1 99 65 " + good.substr(good.size() - 34),  // a tail of 65 bytes
      std::string(200, ' '),
      "",
  };
  for (const std::string& bytes : cases) {
    EXPECT_EQ(journal_decode(bytes), std::nullopt) << bytes;
  }
}

// --- Appends cut short, and the next program ---

const std::filesystem::path kFile = "./student.txt";
const std::filesystem::path kJournal = "./student.txt-journal";

// Records of an append, and the lines it gives.
std::vector<student> batch_of(int tag, int count) {
  std::vector<student> records;
  for (int i = 1; i <= count; ++i)
    records.push_back(make(tag * 1000 + i, tag, "n" + std::to_string(i), 8, i, 9, i));
  return records;
}
std::string lines_of(const std::vector<student>& records) {
  std::string lines;
  for (const student& r : records) {
    lines += std::to_string(r.no) + " " + std::to_string(r.classno) + " " +
             std::string(r.name.view()) + " " + std::to_string(r.on_hour) + " " +
             std::to_string(r.on_minute) + " " + std::to_string(r.off_hour) + " " +
             std::to_string(r.off_minute) + "\n";
  }
  return lines;
}
// The same records as the 1.0 program loads them.
std::vector<student10> as_loaded(const std::vector<student>& records) {
  std::vector<student10> loaded;
  for (const student& r : records) {
    loaded.push_back(make10(r.no, std::to_string(r.classno), r.name.view(), r.on_hour, r.on_minute,
                            r.off_hour, r.off_minute));
  }
  return loaded;
}

const std::vector<student> kOld = batch_of(1, 2);
const std::vector<student> kBatch = batch_of(2, 40);
const std::vector<student> kOne = batch_of(3, 1);

std::vector<student> joined(std::vector<student> first, const std::vector<student>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// The lines of a file without its empty ones: an append that could not read the file's
// last byte starts with a line break, an empty line to every reader.
std::optional<std::string> without_empty_lines(std::optional<std::string> content) {
  if (!content) return content;
  for (std::size_t at; (at = content->find("\n\n")) != std::string::npos;) content->erase(at, 1);
  return content;
}

// The next program to open the file after the append: what it finds of the batch.
enum class next_program { appender, loader };

// Runs the program after the append cut short, over the file system as the disk left it;
// whether it found the batch whole (true), not at all (false), or in part (a failure).
std::optional<bool> next_finds_batch(file_system& files, memory_file_system& disk,
                                     next_program next) {
  const std::string without = lines_of(kOld), with = lines_of(joined(kOld, kBatch));
  if (next == next_program::appender) {
    EXPECT_TRUE(student_write(list_of(kOne), ".", files));
    const std::string after = without_empty_lines(disk.content(kFile)).value_or("");
    if (after == with + lines_of(kOne)) return true;
    if (after == without + lines_of(kOne)) return false;
    ADD_FAILURE() << "the next append found the file as:\n" << after;
    return std::nullopt;
  }
  loaded_records loaded = student_load(".", files);
  EXPECT_EQ(loaded.file.what, record_file_state::content::whole);
  const std::vector<student10> records = records_of(loaded.list);
  EXPECT_TRUE(student_write_back(loaded.list, ".", loaded.file, list_edits::changed, files));
  EXPECT_EQ(records_of(student_load(".", files).list).size(), records.size());
  if (records == as_loaded(joined(kOld, kBatch))) return true;
  if (records == as_loaded(kOld)) return false;
  ADD_FAILURE() << "the load found:\n" << describe(records);
  return std::nullopt;
}

class AppendCutShort : public testing::TestWithParam<next_program> {
 protected:
  // The calls of an append of the batch onto the old records, made once without a fault.
  int calls_of_an_append() {
    memory_file_system disk;
    disk.put(kFile, lines_of(kOld));
    faulty_file_system files(disk);
    EXPECT_TRUE(student_write(list_of(kBatch), ".", files));
    EXPECT_EQ(disk.names("."), std::vector<std::string>{"student.txt"});
    return static_cast<int>(files.calls().size());
  }
};

// The power goes at each call of the append, losing what was not synced or keeping half
// of it: the next program finds the batch whole or not at all, and no journal stays.
TEST_P(AppendCutShort, PowerCutAtAnyCallLeavesTheBatchWholeOrAbsent) {
  const int calls = calls_of_an_append();
  int whole = 0, absent = 0;
  for (int at = 1; at <= calls; ++at) {
    for (fault cut : {fault::power_cut_lose_unsynced, fault::power_cut_keep_half}) {
      SCOPED_TRACE("power cut at call " + std::to_string(at) + ", " + support::fault_name(cut));
      memory_file_system disk;
      disk.put(kFile, lines_of(kOld));
      faulty_file_system files(disk);
      files.fail_at(at, cut);
      const bool reported = student_write(list_of(kBatch), ".", files).ok();
      files.restart();
      files.clear();
      std::optional<bool> found = next_finds_batch(files, disk, GetParam());
      if (!found) continue;
      ++(*found ? whole : absent);
      if (reported) {
        EXPECT_TRUE(*found) << "a batch reported saved is gone";
      }
      EXPECT_EQ(disk.names("."), std::vector<std::string>{"student.txt"});
    }
  }
  EXPECT_GT(whole, 0);
  EXPECT_GT(absent, 0);
}

// Any one call of the append fails, with each error: a batch reported saved is whole, one
// reported failed is gone, and the next program finds it so.
TEST_P(AppendCutShort, FailureOfAnyCallLeavesTheBatchWholeAndReportedOrAbsent) {
  const int calls = calls_of_an_append();
  for (int at = 1; at <= calls; ++at) {
    for (fault what : {fault::io_error, fault::no_space, fault::too_large, fault::interrupted,
                       fault::access_denied, fault::short_write_then_no_space}) {
      memory_file_system disk;
      disk.put(kFile, lines_of(kOld));
      faulty_file_system files(disk);
      files.fail_at(at, what);
      const bool reported = student_write(list_of(kBatch), ".", files).ok();
      if (!files.struck()) continue;
      SCOPED_TRACE(support::fault_name(what) + " at call " + std::to_string(at) + " (" +
                   support::call_name(files.calls()[at - 1].call) + " " +
                   files.calls()[at - 1].path.string() + ")");
      EXPECT_EQ(without_empty_lines(disk.content(kFile)),
                reported ? lines_of(joined(kOld, kBatch)) : lines_of(kOld));
      EXPECT_EQ(disk.names("."), std::vector<std::string>{"student.txt"});
      files.clear();
      std::optional<bool> found = next_finds_batch(files, disk, GetParam());
      if (found) {
        EXPECT_EQ(*found, reported);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(NextProgram, AppendCutShort,
                         testing::Values(next_program::appender, next_program::loader),
                         [](const testing::TestParamInfo<next_program>& info) {
                           return info.param == next_program::appender ? "Appends" : "Loads";
                         });

// --- What a failure names ---

// The nth call of `call` that the log holds, counting from 1, that is the first on `path`.
int nth_on(const std::vector<support::logged_call>& calls, fs_call call,
           const std::filesystem::path& path) {
  int nth = 0;
  for (const support::logged_call& logged : calls) {
    if (logged.call != call) continue;
    ++nth;
    if (logged.path == path) return nth;
  }
  return 0;
}

// A call of the journal's fails: the error names the journal or its folder, not the file;
// where no journal can be made because the folder has no room for its name or may not be
// written, the append goes on without one, as one rule.
TEST(AppendJournal, AFailureNamesTheJournalOrTheFolder) {
  const std::filesystem::path kFolder = ".";
  struct failure_case {
    const char* what;
    fs_call call;
    std::filesystem::path on;
    fault with;
    bool appended;
    std::filesystem::path named;  // by the error, where not appended
  };
  const failure_case cases[] = {
      {"the journal's write on a full disk", fs_call::write, kJournal, fault::no_space, false,
       kJournal},
      {"the journal's sync", fs_call::sync, kJournal, fault::io_error, false, kJournal},
      {"the folder's sync after the journal", fs_call::sync_folder, kFolder, fault::io_error, false,
       kFolder},
      {"no room for the journal's name", fs_call::open, kJournal, fault::no_space, true, {}},
      {"a folder that may not be written", fs_call::open, kJournal, fault::access_denied, true, {}},
  };
  memory_file_system clean_disk;
  clean_disk.put(kFile, lines_of(kOld));
  faulty_file_system clean(clean_disk);
  ASSERT_TRUE(student_write(list_of(kOne), ".", clean));
  for (const failure_case& c : cases) {
    SCOPED_TRACE(c.what);
    memory_file_system disk;
    disk.put(kFile, lines_of(kOld));
    faulty_file_system files(disk);
    const int nth = nth_on(clean.calls(), c.call, c.on);
    ASSERT_GT(nth, 0);
    files.fail(c.call, nth, c.with);
    const fs_status appended = student_write(list_of(kOne), ".", files);
    EXPECT_TRUE(files.struck());
    EXPECT_EQ(appended.ok(), c.appended);
    if (!appended) {
      EXPECT_EQ(appended.error().path, c.named);
    }
    EXPECT_EQ(disk.content(kFile), lines_of(c.appended ? joined(kOld, kOne) : kOld));
    EXPECT_EQ(disk.names("."), std::vector<std::string>{"student.txt"});
  }
}

// --- Journals not to be honoured ---

// The file system in memory, with the journal's name made another user's or a link.
class planted_file_system final : public file_system {
 public:
  planted_file_system(file_system& disk, std::optional<std::uint64_t> owner, bool link)
      : disk_(disk), owner_(owner), link_(link) {}

  fs_result<std::unique_ptr<fs_file>> open(const std::filesystem::path& path,
                                           open_mode mode) override {
    if (link_ && path == kJournal) {  // as an open that follows no final link finds it
      if (mode == open_mode::create_readable)
        return fs_error{fs_errc::exists, fs_call::open, path, 17};
      return fs_error{fs_errc::link_loop, fs_call::open, path, 40};
    }
    fs_result<std::unique_ptr<fs_file>> opened = disk_.open(path, mode);
    if (!opened || path != kJournal || !owner_) return opened;
    return std::unique_ptr<fs_file>(std::make_unique<owned_file>(std::move(*opened), *owner_));
  }
  fs_result<fs_temporary> create_temporary(const std::filesystem::path& path,
                                           const fs_info* like) override {
    return disk_.create_temporary(path, like);
  }
  fs_result<fs_info> info(const std::filesystem::path& path) override {
    fs_result<fs_info> found = disk_.info(path);
    if (found && path == kJournal) {
      if (link_) found->what = fs_info::kind::link;
      if (owner_) found->owner = *owner_;
    }
    return found;
  }
  fs_result<std::filesystem::path> resolve(const std::filesystem::path& path) override {
    return disk_.resolve(path);
  }
  fs_status may_write(const std::filesystem::path& path) override { return disk_.may_write(path); }
  fs_status rename(const std::filesystem::path& from, const std::filesystem::path& to,
                   rename_mode mode) override {
    return disk_.rename(from, to, mode);
  }
  fs_status remove(const std::filesystem::path& path) override { return disk_.remove(path); }
  fs_status sync_folder(const std::filesystem::path& folder) override {
    return disk_.sync_folder(folder);
  }
  std::uint64_t user() override { return 1000; }

 private:
  class owned_file final : public fs_file {
   public:
    owned_file(std::unique_ptr<fs_file> file, std::uint64_t owner)
        : file_(std::move(file)), owner_(owner) {}
    fs_result<std::size_t> read(std::span<char> into) override { return file_->read(into); }
    fs_result<std::size_t> read_at(std::uint64_t offset, std::span<char> into) override {
      return file_->read_at(offset, into);
    }
    fs_result<std::size_t> write(std::string_view bytes) override { return file_->write(bytes); }
    fs_status sync(sync_kind what) override { return file_->sync(what); }
    fs_result<fs_info> info() override {
      fs_result<fs_info> found = file_->info();
      if (found) found->owner = owner_;
      return found;
    }
    fs_status lock(lock_kind kind, lock_wait wait) override { return file_->lock(kind, wait); }
    fs_status cut(std::uint64_t length) override { return file_->cut(length); }
    fs_status close() override { return file_->close(); }
    fs_result<std::unique_ptr<fs_file>> duplicate() override { return file_->duplicate(); }

   private:
    std::unique_ptr<fs_file> file_;
    std::uint64_t owner_;
  };

  file_system& disk_;
  std::optional<std::uint64_t> owner_;
  bool link_;
};

// A file holding the old records and part of a batch, and a whole journal beside it that
// records the old length: honoured, it makes every next program cut the part off. Planted
// naming another file, it guards nothing and is removed. Another user's, or a link, is not
// honoured: an append is refused while it stays (that user's next program may cut the file
// back), and a load reads another user's only up to where its batch began.
TEST(AppendJournal, OnlyTheJournalOfThisFileByItsOwnerOrThisUserCutsIt) {
  const std::string old = lines_of(kOld);
  const std::string part = lines_of(kBatch).substr(0, 100);
  struct journal_case {
    const char* name;
    std::uint64_t inode_offset;          // from the file's own
    std::optional<std::uint64_t> owner;  // the journal's, where not the file's (0)
    bool link;
    bool honoured;       // the file is cut back to the old records
    bool appends;        // an append goes on (else it is refused, the file untouched)
    bool loads_batch;    // a load lists the part of the batch
    bool journal_stays;  // after either
  };
  const journal_case cases[] = {
      {"this file's", 0, std::nullopt, false, true, true, false, false},
      {"this user's", 0, 1000, false, true, true, false, false},
      {"naming another file", 1, std::nullopt, false, false, true, true, false},
      {"another user's", 0, 4242, false, false, false, false, true},
      {"a link", 0, std::nullopt, true, false, false, true, true},
  };
  for (const journal_case& c : cases) {
    for (next_program next : {next_program::appender, next_program::loader}) {
      SCOPED_TRACE(std::string(c.name) +
                   (next == next_program::appender ? ", appending" : ", loading"));
      memory_file_system disk;
      disk.put(kFile, old + part);
      fs_result<fs_info> file = disk.info(kFile);
      ASSERT_TRUE(file);
      const std::string journal =
          journal_encode(journal_entry_of(file->identity.inode + c.inode_offset, old));
      disk.put(kJournal, journal);
      planted_file_system files(disk, c.owner, c.link);
      if (next == next_program::appender) {
        const fs_status appended = student_write(list_of(kOne), ".", files);
        EXPECT_EQ(appended.ok(), c.appends);
        if (!c.appends) {
          EXPECT_EQ(appended.error().kind, fs_errc::journal_refused);
          EXPECT_EQ(appended.error().path, kJournal);
        }
        EXPECT_EQ(disk.content(kFile), c.honoured  ? old + lines_of(kOne)
                                       : c.appends ? old + part + "\n" + lines_of(kOne)
                                                   : old + part);
      } else {
        loaded_records loaded = student_load(".", files);
        if (c.loads_batch) {  // up to the torn record
          EXPECT_GT(records_of(loaded.list).size(), kOld.size());
          EXPECT_EQ(loaded.file.what, record_file_state::content::partly);
        } else {
          EXPECT_EQ(records_of(loaded.list), as_loaded(kOld));
          EXPECT_EQ(loaded.file.what, record_file_state::content::whole);
        }
        EXPECT_EQ(disk.content(kFile), c.honoured ? old : old + part);
        if (c.journal_stays) {  // leaving with the list unchanged leaves the file to it
          EXPECT_TRUE(
              student_write_back(loaded.list, ".", loaded.file, list_edits::unchanged, files));
          EXPECT_EQ(disk.content(kFile), old + part);
        }
      }
      EXPECT_EQ(disk.content(kJournal).has_value(), c.journal_stays);
      if (c.journal_stays) {
        EXPECT_EQ(disk.content(kJournal), journal);
      }
    }
  }
}

// A journal left by a kill, then what happened to the disk and the file before the next
// program: the journal is taken for the file only while it certainly is the very file it
// was written for, whatever device number the disk has now and whatever file has since
// been given the freed inode.
TEST(AppendJournal, TakesItsFileByInodeAndTheBytesBeforeTheBatch) {
  const std::string old = lines_of(kOld);
  const std::string part = lines_of(kBatch).substr(0, 100);
  const std::string mended = lines_of(kOne) + lines_of(kBatch);  // as an editor leaves it
  struct identity_case {
    const char* what;
    void (*since)(memory_file_system& disk, const std::string& mended);
    bool honoured;
  };
  const identity_case cases[] = {
      {"nothing since", [](memory_file_system&, const std::string&) {}, true},
      {"a remount under another device number",
       [](memory_file_system& disk, const std::string&) { disk.set_device(2049); }, true},
      {"mended twice by a rename over it, the second file given the freed inode",
       [](memory_file_system& disk, const std::string& content) {
         disk.put(kFile, content);
         disk.put(kFile, content);
       },
       false},
      {"rewritten in place, the same inode with other bytes before the recorded length",
       [](memory_file_system& disk, const std::string& content) {
         fs_result<std::unique_ptr<fs_file>> file = disk.open(kFile, open_mode::overwrite);
         ASSERT_TRUE(file);
         ASSERT_TRUE((*file)->write(content));
       },
       false},
  };
  for (const identity_case& c : cases) {
    for (next_program next : {next_program::appender, next_program::loader}) {
      SCOPED_TRACE(std::string(c.what) +
                   (next == next_program::appender ? ", appending" : ", loading"));
      memory_file_system disk;
      disk.reuse_inodes();
      disk.put(kFile, old + part);
      fs_result<fs_info> file = disk.info(kFile);
      ASSERT_TRUE(file);
      const std::uint64_t inode = file->identity.inode;
      const std::string journal = journal_encode(journal_entry_of(inode, old));
      disk.put(kJournal, journal);
      c.since(disk, mended);
      const std::string before = c.honoured ? old + part : mended;
      if (!c.honoured) {
        ASSERT_EQ(disk.content(kFile), mended);
        ASSERT_EQ(disk.info(kFile)->identity.inode, inode);
      }
      if (next == next_program::appender) {
        EXPECT_TRUE(student_write(list_of(kOne), ".", disk));
        EXPECT_EQ(disk.content(kFile), (c.honoured ? old : before) + lines_of(kOne));
      } else {
        loaded_records loaded = student_load(".", disk);
        EXPECT_EQ(records_of(loaded.list),
                  c.honoured ? as_loaded(kOld) : as_loaded(joined(kOne, kBatch)));
        EXPECT_EQ(disk.content(kFile), c.honoured ? old : before);
      }
      // One not taken for the file is this user's, and guards nothing: it is removed.
      EXPECT_EQ(disk.content(kJournal), std::nullopt);
    }
  }
}

// A program that may not write the file cannot finish the append: it reads only up to
// where the batch began, and leaves file and journal for one that may.
TEST(AppendJournal, ReaderThatMayNotWriteReadsUpToTheRecordedLength) {
  const std::string old = lines_of(kOld);
  const std::string part = lines_of(kBatch).substr(0, 100);
  memory_file_system disk;
  disk.put(kFile, old + part);
  fs_result<fs_info> file = disk.info(kFile);
  ASSERT_TRUE(file);
  const std::string journal = journal_encode(journal_entry_of(file->identity.inode, old));
  disk.put(kJournal, journal);
  disk.set_read_only(kFile, true);
  loaded_records loaded = student_load(".", disk);
  EXPECT_EQ(records_of(loaded.list), as_loaded(kOld));
  EXPECT_EQ(loaded.file.what, record_file_state::content::whole);
  EXPECT_FALSE(loaded.file.written_form);
  EXPECT_EQ(disk.content(kFile), old + part);
  EXPECT_EQ(disk.content(kJournal), journal);
  // Once it may, the next program finishes it.
  disk.set_read_only(kFile, false);
  EXPECT_EQ(records_of(student_load(".", disk).list), as_loaded(kOld));
  EXPECT_EQ(disk.content(kFile), old);
  EXPECT_EQ(disk.names("."), std::vector<std::string>{"student.txt"});
}

// A torn journal guards nothing (no byte of a batch follows one): it is removed and cuts
// nothing.
TEST(AppendJournal, TornJournalIsRemovedAndCutsNothing) {
  const std::string old = lines_of(kOld);
  memory_file_system disk;
  disk.put(kFile, old);
  fs_result<fs_info> file = disk.info(kFile);
  ASSERT_TRUE(file);
  disk.put(kJournal, journal_encode(journal_entry_of(file->identity.inode, "")).substr(0, 30));
  EXPECT_TRUE(student_write(list_of(kOne), ".", disk));
  EXPECT_EQ(disk.content(kFile), old + lines_of(kOne));
  EXPECT_EQ(disk.names("."), std::vector<std::string>{"student.txt"});
}

// A journal left for a file that is gone since is removed before a new file takes the
// name, which could take the old one's identity too and be cut by it.
TEST(AppendJournal, JournalOfAFileGoneIsRemovedBeforeANewFileTakesItsName) {
  memory_file_system disk;
  disk.put(kJournal, journal_encode({1, 0, 0, 0}));
  const std::vector<student10> records = {make10(9, "c9", "New", 8, 0, 9, 0)};
  EXPECT_TRUE(student_file(list_of(records), ".", nullptr, disk));
  EXPECT_EQ(disk.names("."), std::vector<std::string>{"student.txt"});
  EXPECT_EQ(disk.content(kFile), "9 c9 New 8 0 9 0\n");
}

// --- A look and an append ---

// kettrel10 looked at a file that its leaving would write back in its own form (a record a
// line, or with a record it cannot read), and leaves with the list unchanged while another
// program appends a batch: whenever the batch comes, before the write-back looks or between
// its look and its write, the write-back succeeds and writes nothing, and the batch stays.
TEST(AppendJournal, AnUnchangedListLeavesABatchAppendedMeanwhile) {
  struct race_case {
    const char* what;
    std::string content;
    std::optional<lock_kind> when;  // the batch comes before the first lock of this kind
  };
  const race_case cases[] = {
      {"a record a line, the batch before any lock", lines_of(kOld), std::nullopt},
      {"a record a line, the batch before the exclusive lock", lines_of(kOld),
       lock_kind::exclusive},
      {"a record it cannot read, the batch before the exclusive lock", lines_of(kOld) + "x y\n",
       lock_kind::exclusive},
  };
  for (const race_case& c : cases) {
    SCOPED_TRACE(c.what);
    memory_file_system disk;
    disk.put(kFile, c.content);
    faulty_file_system files(disk);
    loaded_records loaded = student_load(".", files);
    bool appended = false;
    files.before_lock([&](lock_kind kind) {
      if (appended || (c.when && kind != *c.when)) return;
      appended = true;
      EXPECT_TRUE(student_write(list_of(kOne), ".", disk));
    });
    EXPECT_TRUE(student_write_back(loaded.list, ".", loaded.file, list_edits::unchanged, files));
    EXPECT_TRUE(appended);
    EXPECT_EQ(disk.content(kFile), c.content + lines_of(kOne));
  }
}

}  // namespace
