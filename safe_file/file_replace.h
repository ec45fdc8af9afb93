// Replacing a file's whole content so that the file holds either its old or its new
// content at every moment, also when the process is killed or the system stops: the new
// content is written beside the file, reaches the disk, and only then is renamed over the
// file. The new file is made like the old one as create_temporary() makes it (POSIX: the
// permission bits, and the owner where the process may set it). A symbolic link is
// followed to the file it leads to, as the appender follows it (not a link planted in a
// shared sticky directory by another user; a dangling link's missing file is created);
// what cannot be replaced by a rename, such as a device, is written in place. The check
// against what was seen and the rename happen under the lock that appending programs
// take, so no append lands in a file that is being replaced; an append that a kill or a
// power cut stopped is finished first (safe_file/append_journal.h). The wait for the lock
// ends at an interruption; from the lock on, interruptions wait until the replacement is
// done or undone.
#ifndef SAFE_FILE_FILE_REPLACE_H_
#define SAFE_FILE_FILE_REPLACE_H_

#include <cstdint>
#include <filesystem>
#include <optional>

#include "safe_file/file_identity.h"
#include "safe_file/file_recovery.h"
#include "safe_file/file_stream.h"
#include "safe_file/file_system.h"

// What a replacement does when the file is no longer as expected.
enum class if_changed {
  fail,           // fs_errc::changed
  write_nothing,  // succeeds, the file as the other program left it; so too while a
                  // journal stays that this program may not honour
};

struct replace_request {
  // Unless it is kind::none, the file must still be as seen here (absent: there must
  // still be no file); else nothing is written.
  file_sighting expected;
  if_changed changed = if_changed::fail;
  // The old content from this byte to its end follows the new content.
  std::optional<std::uint64_t> keep_from;
};

// Replaces the content of `path` with what `bytes` gives, read to its end, creating the file as the umask allows when it is missing. Fails, with the file as it
// was, when it exists and may not be written or is a directory, when it is not as
// `request` expects, or when the new content cannot be written whole (`bytes` fails
// or memory runs out) or brought to the disk. `seen`, when given, is set to the file as it stands
// afterwards: the new file once written, the file found when the writing failed; it
// stays as it was when the file was not as expected. `recovered`, when given, is set to
// what was undone of an append that another program left cut short.
fs_status file_replace(const std::filesystem::path& path, byte_source& bytes,
                       const replace_request& request, file_sighting* seen, file_system& fs,
                       file_recovery* recovered = nullptr);

#endif  // SAFE_FILE_FILE_REPLACE_H_
