#include "console/failure_report.h"

#include <system_error>

#include "console/conversion.h"
#include "console/failure_texts.h"

namespace {

namespace fs = std::filesystem;

// How the name of a temporary file ends: a dot and six characters.
constexpr std::string_view kTemporaryEnd = ".XXXXXX";

// The cause of a failure as the programs tell it, where the system's answer leaves it
// open: an open refused for what is no regular file (Windows refuses a folder as a file
// that may not be written; a FIFO without a reader refuses at once) is refused for that.
fs_errc cause_of(const fs_error& error) {
  if (error.call != fs_call::open || error.kind == fs_errc::not_found) return error.kind;
  std::error_code failed;
  const fs::file_status there = fs::symlink_status(error.path, failed);
  if (failed || !fs::exists(there) || fs::is_regular_file(there) || fs::is_symlink(there)) {
    return error.kind;
  }
  return fs_errc::not_regular;
}

// Whether the folder is what failed, rather than a file in it.
bool names_folder(const fs_error& error, fs_errc cause) {
  const fs::path name = error.path.filename();
  if (!error.path.empty() && (name.empty() || name == "." || name == "..")) return true;
  if (error.call == fs_call::sync_folder) return true;
  // No file could be made in it.
  const bool refused = cause == fs_errc::access_denied || cause == fs_errc::not_found;
  if (error.call == fs_call::create_temporary) return refused;
  if (error.call == fs_call::open && cause == fs_errc::access_denied) {
    std::error_code failed;
    return !fs::exists(fs::symlink_status(error.path, failed));
  }
  return false;
}

// The folder's name in full, as GBK where it can be: the operator sees where the program
// ran.
std::string folder_name(const fs_error& error) {
  fs::path folder = error.path;
  const fs::path name = folder.filename();
  if (error.call != fs_call::sync_folder && !name.empty() && name != "." && name != "..") {
    folder = folder.parent_path();
  }
  std::error_code failed;
  fs::path full = fs::absolute(folder.empty() ? fs::path(".") : folder, failed).lexically_normal();
  if (failed) full = folder;
  if (full.has_relative_path() && full.filename().empty()) full = full.parent_path();
  const std::u8string utf8 = full.u8string();
  const std::string_view bytes(reinterpret_cast<const char*>(utf8.data()), utf8.size());
  std::optional<std::string> gbk = utf8_to_gbk(bytes);
  return gbk ? *gbk : std::string(bytes);
}

// What the line names: the folder, a file named after the file (its journal, its
// temporary file, or the file a link leads to), or the file itself. The temporary file is
// gone once the failure is undone, and is named by its pattern, "student.txt.XXXXXX".
std::string subject_of(std::string_view file, const fs_error& error, fs_errc cause) {
  if (names_folder(error, cause)) {
    std::string subject(texts::kFolder);
    subject += ' ';
    subject += folder_name(error);
    return subject;
  }
  // The records kept aside are named after the reason: it is the file that was replaced.
  if (cause == fs_errc::kept_aside) return std::string(file);
  const std::u8string utf8 = error.path.filename().u8string();
  const std::string_view name(reinterpret_cast<const char*>(utf8.data()), utf8.size());
  if (!name.starts_with(file)) return std::string(file);
  if (name.size() == file.size() + kTemporaryEnd.size() && name[file.size()] == '.') {
    return std::string(file) + std::string(kTemporaryEnd);
  }
  return std::string(name);
}

// The cause in the programs' own words, the same on every platform; empty where the
// system's answer is to be given with the call it refused.
std::string_view cause_words(fs_errc cause) {
  switch (cause) {
    case fs_errc::changed: return texts::kChangedSinceRead;
    case fs_errc::not_regular:
    case fs_errc::is_directory: return texts::kNotRegular;
    case fs_errc::access_denied: return texts::kNoPermission;
    case fs_errc::no_space: return texts::kDiskFull;
    case fs_errc::too_large: return texts::kTooLarge;
    case fs_errc::busy: return texts::kHeldByAnother;
    case fs_errc::link_refused: return texts::kLinkRefused;
    case fs_errc::out_of_memory: return texts::kOutOfMemory;
    case fs_errc::short_write: return texts::kShortWrite;
    case fs_errc::kept_aside: return texts::kReplaceFailed;
    case fs_errc::journal_refused: return texts::kJournalRefused;
    default: break;
  }
  return {};
}

// What failed: the call the system refused, or the programs' own reason for a file that
// could not all be read.
std::string_view what_failed(const fs_error& error) {
  if (error.kind == fs_errc::unreadable) return texts::kNotAllRead;
  switch (error.call) {
    case fs_call::open: return texts::kOpenFailed;
    case fs_call::read: return texts::kReadFailed;
    case fs_call::write: return texts::kWriteFailed;
    case fs_call::sync: return texts::kSyncFailed;
    case fs_call::lock: return texts::kLockFailed;
    case fs_call::cut: return texts::kCutFailed;
    case fs_call::close: return texts::kCloseFailed;
    case fs_call::create_temporary: return texts::kTemporaryFailed;
    case fs_call::rename: return texts::kReplaceFailed;
    case fs_call::remove: return texts::kRemoveFailed;
    case fs_call::sync_folder: return texts::kFolderSyncFailed;
    case fs_call::may_write:
    case fs_call::info:
    case fs_call::resolve:
    case fs_call::duplicate: break;
  }
  return texts::kAccessFailed;
}

}  // namespace

std::string failure_line(std::string_view program, std::string_view file, const fs_error& error) {
  const fs_errc cause = cause_of(error);
  std::string line(program);
  line += texts::kReasonSeparator;
  if (!file.empty()) {
    line += subject_of(file, error, cause);
    line += texts::kReasonSeparator;
  }
  if (std::string_view words = cause_words(cause); !words.empty()) {
    line += words;
  } else {
    line += what_failed(error);
    if (error.system_code != 0) {
      if (std::string why = fs_error_message(error); !why.empty()) {
        line += texts::kReasonWhy;
        line += why;
      }
    }
  }
  if (error.kind == fs_errc::kept_aside) {
    line += texts::kRecordsKeptIn;
    line += error.path.filename().string();
  }
  line += '\n';
  return line;
}

void put_out_of_memory_line(std::string_view program, byte_sink& into) {
  // Joining the parts in a string could need the heap, so each goes to the sink by itself.
  for (std::string_view part :
       {program, texts::kReasonSeparator, texts::kOutOfMemory, std::string_view("\n")}) {
    into.write(part);
  }
}

std::string recovery_line(std::string_view program, const file_recovery& recovered) {
  if (recovered.what == file_recovery::kind::none) return {};
  std::string line(program);
  line += texts::kReasonSeparator;
  line += recovered.path.filename().string();
  line += texts::kReasonSeparator;
  if (recovered.what == file_recovery::kind::cut_back) {
    line += texts::kAppendUndone;
    line += std::to_string(recovered.bytes);
    line += texts::kAppendUndoneBytes;
  } else {
    line += texts::kStaleJournalRemoved;
  }
  line += '\n';
  return line;
}
