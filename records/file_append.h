// Appending to a file so that a failed write leaves nothing behind: bytes that could not
// all be written are cut off again, and the file keeps the content it had. The form for
// each platform is in file_append_<platform>.cc.
#ifndef RECORDS_FILE_APPEND_H_
#define RECORDS_FILE_APPEND_H_

#include <filesystem>
#include <functional>

#include "records/byte_stream.h"

// Opens `path` for appending, creating it when it is missing, and lets `write` put the
// new bytes into the sink it is given. When `write` answers false, a regular file is cut
// back to the length it had before. False when the file cannot be opened or closed, or
// when `write` failed.
bool file_append(const std::filesystem::path& path,
                 const std::function<bool(byte_sink&)>& write);

#endif  // RECORDS_FILE_APPEND_H_
