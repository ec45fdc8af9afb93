// The Win32 file system itself, where the record file's routines rely on what Windows
// does: which refusal an open meets, a lock that stays while any handle of the file is
// open, a new file that its creator can remove while others hold it, and renames.
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include <windows.h>

#include <gtest/gtest.h>

#include "record_file_fixture.h"
#include "safe_file/file_system.h"

namespace {

using namespace record_file_fixture;

class Win32FileSystem : public RecordFile {};

const std::string kOldBytes = "1 c1 Old 1 1 1 1\n";

// A handle on a file, as another program would hold it, closed when it goes out of scope.
struct held_handle {
  // The share mode works both ways: it decides whether this open succeeds beside the handles
  // already there, and what later opens may ask while this one lives. A failed open is not
  // reported here, so callers check held().
  held_handle(const fs::path& path, DWORD share)
      : handle(CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~held_handle() {
    // A failed open holds no handle to close. The removal test puts the same value in after
    // closing the handle itself, so that it is not closed a second time here.
    if (held()) CloseHandle(handle);
  }
  // A copy would close the same handle twice.
  held_handle(const held_handle&) = delete;
  held_handle& operator=(const held_handle&) = delete;
  bool held() const { return handle != INVALID_HANDLE_VALUE; }
  HANDLE handle;
};

// The refusal of an open, or success (nullopt).
std::optional<fs_errc> refusal(const fs::path& path, open_mode mode) {
  fs_result<std::unique_ptr<fs_file>> opened = system_files().open(path, mode);
  if (opened) return std::nullopt;
  EXPECT_EQ(opened.error().call, fs_call::open);
  EXPECT_EQ(opened.error().path, path);
  // The refusal must carry the code Windows gave, since fs_error_message() has no words for code
  // 0.
  EXPECT_NE(opened.error().system_code, 0);
  return opened.error().kind;
}

TEST_F(Win32FileSystem, OpenTellsItsRefusalsApart) {
  struct open_case {
    const char* what;
    std::function<void(const fs::path&)> lay_out;
    open_mode mode;
    // nullopt where the open must succeed.
    std::optional<fs_errc> refused;
  };
  auto nothing = [](const fs::path&) {};
  auto file_there = [this](const fs::path& path) { write(path, kOldBytes); };
  auto read_only = [this](const fs::path& path) {
    write(path, kOldBytes);
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
  };
  auto folder = [](const fs::path& path) { fs::create_directory(path); };
  // CreateFileW answers a plain open of a folder and a write open of a read-only file with the
  // same code, ERROR_ACCESS_DENIED, so the folder rows and the last two rows check that the two
  // are still told apart.
  const open_case cases[] = {
      {"no file, read", nothing, open_mode::read, fs_errc::not_found},
      {"no file, append", nothing, open_mode::append, fs_errc::not_found},
      {"a file, created anew", file_there, open_mode::create_new, fs_errc::exists},
      {"a folder, read", folder, open_mode::read, fs_errc::is_directory},
      {"a folder, append", folder, open_mode::append_only, fs_errc::is_directory},
      {"read-only, read", read_only, open_mode::read, std::nullopt},
      {"read-only, append", read_only, open_mode::append, fs_errc::access_denied},
      {"read-only, append only", read_only, open_mode::append_only, fs_errc::access_denied},
  };
  for (const open_case& c : cases) {
    scratch_.clear();
    c.lay_out(file());
    EXPECT_EQ(refusal(file(), c.mode), c.refused) << c.what;
    // DeleteFileW refuses a read-only file, so the attribute goes before the next clear(). Where
    // no file was laid out the call fails, and its result is ignored.
    SetFileAttributesW(file().c_str(), FILE_ATTRIBUTE_NORMAL);
  }
  // Here the parent folder is missing, so even an open that creates its file meets not_found.
  EXPECT_EQ(refusal(dir_ / "none" / "student.txt", open_mode::create_new), fs_errc::not_found);

  // Held by another program that shares nothing, for longer than the open tries.
  scratch_.clear();
  write_content(kOldBytes);
  held_handle holder(file(), 0);
  ASSERT_TRUE(holder.held());
  EXPECT_EQ(refusal(file(), open_mode::read), fs_errc::busy);
}

TEST_F(Win32FileSystem, LockStaysUntilEveryHandleOfTheFileIsClosed) {
  write_content(kOldBytes);
  file_system& files = system_files();
  fs_result<std::unique_ptr<fs_file>> writer = files.open(file(), open_mode::append);
  fs_result<std::unique_ptr<fs_file>> reader = files.open(file(), open_mode::read);
  ASSERT_TRUE(writer && reader);
  ASSERT_TRUE((*writer)->lock(lock_kind::exclusive, lock_wait::wait));
  // Tries once because the writer's lock is held by this same thread: a waiting call would never
  // return. A success leaves the shared lock on the reader, so the call expected to succeed comes
  // last.
  auto reader_locks = [&] {
    fs_status locked = (*reader)->lock(lock_kind::shared, lock_wait::try_once);
    if (!locked) {
      EXPECT_EQ(locked.error().kind, fs_errc::busy);
    }
    return locked.ok();
  };
  EXPECT_FALSE(reader_locks());
  // The copy never locks anything itself. Closing the writer must still leave the reader refused,
  // and only closing the copy as well lets it in.
  fs_result<std::unique_ptr<fs_file>> copy = (*writer)->duplicate();
  ASSERT_TRUE(copy);
  ASSERT_TRUE((*writer)->close());
  EXPECT_FALSE(reader_locks());
  ASSERT_TRUE((*copy)->close());
  EXPECT_TRUE(reader_locks());
}

TEST_F(Win32FileSystem, NewFileIsRemovedWhileItsCreatorAndOthersHoldIt) {
  file_system& files = system_files();
  fs_result<std::unique_ptr<fs_file>> created = files.open(file(), open_mode::create_new);
  ASSERT_TRUE(created);
  ASSERT_TRUE((*created)->write("1 c1 Half"));
  // No other program opens it without delete sharing meanwhile; with it, it may.
  EXPECT_FALSE(held_handle(file(), FILE_SHARE_READ | FILE_SHARE_WRITE).held());
  held_handle reader(file(), FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
  ASSERT_TRUE(reader.held());
  EXPECT_TRUE(files.remove(file()));
  EXPECT_TRUE((*created)->close());
  // Closed by hand before the folder is listed, because a removed file's name can stay until its
  // last handle is closed. The exchange keeps the destructor from closing it again.
  CloseHandle(std::exchange(reader.handle, INVALID_HANDLE_VALUE));
  EXPECT_EQ(entries(), std::set<std::string>{});
}

TEST_F(Win32FileSystem, RenameReplacesOnlyWhenAskedTo) {
  struct rename_case {
    const char* what;
    bool old_there;
    rename_mode mode;
    std::optional<fs_errc> refused;
  };
  const rename_case cases[] = {
      {"over a file, replacing", true, rename_mode::replacing, std::nullopt},
      {"over a file, not replacing", true, rename_mode::not_replacing, fs_errc::exists},
      {"to a free name, replacing", false, rename_mode::replacing, std::nullopt},
      {"to a free name, not replacing", false, rename_mode::not_replacing, std::nullopt},
  };
  for (const rename_case& c : cases) {
    scratch_.clear();
    if (c.old_there) write_content(kOldBytes);
    fs_result<fs_temporary> temporary = system_files().create_temporary(file(), nullptr);
    ASSERT_TRUE(temporary) << c.what;
    // In the target's own folder the rename stays on one volume and needs no copying.
    EXPECT_EQ(temporary->path.parent_path(), dir_) << c.what;
    // Closed before the rename, which Windows can refuse while a handle is open.
    ASSERT_TRUE(temporary->file->write("new\n") && temporary->file->sync(sync_kind::all) &&
                temporary->file->close())
        << c.what;
    fs_status renamed = system_files().rename(temporary->path, file(), c.mode);
    EXPECT_EQ(renamed ? std::nullopt : std::optional(renamed.error().kind), c.refused) << c.what;
    EXPECT_EQ(content(), c.refused ? kOldBytes : "new\n") << c.what;
    // A refused rename must change nothing: in the second case student.txt keeps kOldBytes and the
    // temporary stays beside it. After a success only student.txt is left, holding "new\n".
    const std::set<std::string> left = {"student.txt", temporary->path.filename().string()};
    EXPECT_EQ(entries(), c.refused ? left : std::set<std::string>{"student.txt"}) << c.what;
  }
}

TEST(Win32FileSystemMessage, IsTheSystemsWordsOnOneLine) {
  // Windows ends its message texts with a line break, which must not reach the caller.
  const std::string words = fs_error_message(
      fs_error{fs_errc::busy, fs_call::open, "student.txt", ERROR_SHARING_VIOLATION});
  EXPECT_FALSE(words.empty());
  EXPECT_EQ(words.find_first_of("\r\n"), std::string::npos) << words;
  EXPECT_EQ(fs_error_message(fs_error{fs_errc::changed, fs_call::open, "student.txt", 0}), "");
}

}  // namespace
