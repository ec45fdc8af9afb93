// Appending on Windows: the file is opened for appending only, so every write goes to its
// end; the length of a regular file is noted when it is opened, and the file is cut back
// to it through a second handle when the new bytes could not all be written.
#include "records/file_append.h"

#include "records/byte_stream_win32.h"

bool file_append(const std::filesystem::path& path,
                 const std::function<bool(byte_sink&)>& write) {
  unique_handle file =
      file_open(path, FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE, OPEN_ALWAYS);
  if (!file.valid()) return false;
  // Only a file on a disk has a length to go back to.
  BY_HANDLE_FILE_INFORMATION before;
  const bool regular = GetFileType(file.get()) == FILE_TYPE_DISK &&
                       GetFileInformationByHandle(file.get(), &before);
  // Windows refuses to write a read-only file, except where it runs on a file system that
  // lets a privileged user write it anyway (Wine as root): refused here all the same.
  if (regular && (before.dwFileAttributes & FILE_ATTRIBUTE_READONLY)) return false;
  handle_sink sink(file.get());
  bool written = write(sink);
  bool closed = file.close();
  if (!written && regular) {
    // The failure is reported whatever the cutting does: should the disk refuse even
    // that, nothing is left to try.
    unique_handle again = file_open(path, GENERIC_WRITE, OPEN_EXISTING);
    LARGE_INTEGER length;
    length.LowPart = before.nFileSizeLow;
    length.HighPart = static_cast<LONG>(before.nFileSizeHigh);
    if (again.valid() && SetFilePointerEx(again.get(), length, nullptr, FILE_BEGIN)) {
      SetEndOfFile(again.get());
    }
  }
  return closed && written;
}
