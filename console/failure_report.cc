#include "console/failure_report.h"

#include "console/failure_texts.h"

namespace {

// What failed: the programs' own reasons first, then the call the system refused.
std::string_view what_failed(const fs_error& error) {
  switch (error.kind) {
    case fs_errc::changed: return texts::kChangedSinceRead;
    case fs_errc::unreadable: return texts::kNotAllRead;
    case fs_errc::not_regular:
    case fs_errc::is_directory: return texts::kNotRegular;
    case fs_errc::link_refused: return texts::kLinkRefused;
    case fs_errc::out_of_memory: return texts::kOutOfMemory;
    case fs_errc::short_write: return texts::kShortWrite;
    case fs_errc::journal_refused: return texts::kJournalRefused;
    default: break;
  }
  switch (error.call) {
    case fs_call::open: return texts::kOpenFailed;
    case fs_call::read: return texts::kReadFailed;
    case fs_call::write: return texts::kWriteFailed;
    case fs_call::sync: return texts::kSyncFailed;
    case fs_call::lock: return texts::kLockFailed;
    case fs_call::cut: return texts::kCutFailed;
    case fs_call::close: return texts::kCloseFailed;
    case fs_call::may_write: return texts::kMayNotWrite;
    case fs_call::create_temporary: return texts::kTemporaryFailed;
    case fs_call::rename: return texts::kReplaceFailed;
    case fs_call::remove: return texts::kRemoveFailed;
    case fs_call::sync_folder: return texts::kFolderSyncFailed;
    case fs_call::info:
    case fs_call::resolve:
    case fs_call::duplicate: break;
  }
  return texts::kAccessFailed;
}

}  // namespace

std::string failure_line(std::string_view program, std::string_view file, const fs_error& error) {
  std::string line(program);
  line += texts::kReasonSeparator;
  if (!file.empty()) {
    line += file;
    line += texts::kReasonSeparator;
  }
  line += what_failed(error);
  if (error.system_code != 0) {
    if (std::string why = fs_error_message(error); !why.empty()) {
      line += texts::kReasonWhy;
      line += why;
    }
  }
  line += '\n';
  return line;
}

void put_out_of_memory_line(std::string_view program, byte_sink& into) {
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
