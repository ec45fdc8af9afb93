// A file system over the one in memory that logs every call and fails the one a test
// chooses: the nth call of a kind, or the call at a position counting calls of every
// kind, with an error, a short write, or a power cut. A test runs an operation once
// without a fault to learn its calls, then once with a fault at each of them.
//
// A power cut fails the call it strikes and every call after it, until restart() begins a
// new run over what the disk kept (the next program to open the file). Another program's
// work can be slipped in before a chosen call, acting on the disk itself.
#ifndef TESTS_SUPPORT_FAULTY_FILE_SYSTEM_H_
#define TESTS_SUPPORT_FAULTY_FILE_SYSTEM_H_

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "safe_file/file_system.h"
#include "support/memory_file_system.h"

namespace support {

enum class fault {
  io_error,                   // EIO, fs_errc::other
  no_space,                   // ENOSPC
  too_large,                  // EFBIG
  interrupted,                // EINTR
  access_denied,              // EACCES
  short_write,                // a write takes the first half of its bytes (at least one)
  short_write_then_no_space,  // so, and the next write fails with ENOSPC
  power_cut_lose_unsynced,    // the power goes; see power_loss
  power_cut_keep_half,
  rename_loses_target,  // a rename fails once the file it was to replace is gone, as a
                        // replacement made of two moves (Windows' ReplaceFileW) may
};

// Whether `what` can strike a call of `call`: the short writes only strike writes, the
// lost target only renames.
bool fault_fits(fault what, fs_call call);
std::string fault_name(fault what);
std::string call_name(fs_call call);

struct logged_call {
  fs_call call = fs_call::open;
  std::filesystem::path path;
};

class faulty_file_system final : public file_system {
 public:
  explicit faulty_file_system(memory_file_system& disk) : disk_(disk) {}

  // Fails the `nth` call (from 1) of `call`, counted from the last clear().
  void fail(fs_call call, int nth, fault what);
  // Fails the call at `position` (from 1), counting all calls since the last clear().
  void fail_at(int position, fault what);
  // Runs `meanwhile` once, when the `nth` call (from 1) of `call` comes, before that call
  // reaches the disk: what another program does at that moment, such as the replacement
  // that held the lock a writer is waiting for.
  void before(fs_call call, int nth, std::function<void()> meanwhile);
  // Runs `hook` before every lock that a file opened here is to take, as another program
  // would act in the moment before: a race held open.
  void before_lock(std::function<void(lock_kind)> hook) { before_lock_ = std::move(hook); }
  // Empties the log and drops the fault not yet struck and the work not yet run: the
  // count starts again.
  void clear();
  // The power comes back after a cut: calls work again, over what the disk kept.
  void restart();

  const std::vector<logged_call>& calls() const { return calls_; }
  int count(fs_call call) const;
  bool struck() const { return struck_; }  // whether the fault has struck its call
  bool powered() const { return powered_; }

  fs_result<std::unique_ptr<fs_file>> open(const std::filesystem::path& path,
                                           open_mode mode) override;
  fs_result<fs_temporary> create_temporary(const std::filesystem::path& path,
                                           const fs_info* like) override;
  fs_result<fs_info> info(const std::filesystem::path& path) override;
  fs_result<std::filesystem::path> resolve(const std::filesystem::path& path) override;
  fs_status may_write(const std::filesystem::path& path) override;
  fs_status rename(const std::filesystem::path& from, const std::filesystem::path& to,
                   rename_mode mode) override;
  bool replaces_open_files() override { return disk_.replaces_open_files(); }
  fs_status link(const std::filesystem::path& existing, const std::filesystem::path& name) override;
  fs_status remove(const std::filesystem::path& path) override;
  fs_status sync_folder(const std::filesystem::path& folder) override;

 private:
  class faulty_file;
  // What a call is to do: fail with an error, or take only part of a write.
  struct verdict {
    std::optional<fs_error> error;
    bool short_write = false;
  };
  // Logs the call and says what is to become of it.
  verdict enter(fs_call call, const std::filesystem::path& path);
  struct planned {
    std::optional<fs_call> call;  // nothing: `nth` counts all calls
    int nth = 0;
    fault what = fault::io_error;
  };
  std::unique_ptr<fs_file> wrap(std::unique_ptr<fs_file> file, const std::filesystem::path& path);

  memory_file_system& disk_;
  std::vector<logged_call> calls_;
  std::optional<planned> plan_;
  struct slipped_in {
    fs_call call = fs_call::open;
    int nth = 0;
    std::function<void()> meanwhile;
  };
  std::optional<slipped_in> other_;
  bool struck_ = false;
  bool powered_ = true;
  bool next_write_full_ = false;  // after a short write that a full disk follows
  bool lose_target_ = false;      // the rename that fails takes its target away
  std::function<void(lock_kind)> before_lock_;
};

}  // namespace support

#endif  // TESTS_SUPPORT_FAULTY_FILE_SYSTEM_H_
