// Replacing a file's whole content so that the file holds either its old or its new
// content at every moment, also when the process is killed or the system stops: the new
// content is written beside the file, reaches the disk, and only then is renamed over the
// file. The file keeps its permission bits, and its owner where the process may set it. A
// symbolic link is followed to the file it leads to; what cannot be replaced by a rename,
// such as a device, is written in place. The form for each platform is in
// file_replace_<platform>.cc.
#ifndef RECORDS_FILE_REPLACE_H_
#define RECORDS_FILE_REPLACE_H_

#include <filesystem>
#include <functional>

#include "records/byte_stream.h"

// Replaces the content of `path` with what `write` puts into the sink it is given,
// creating the file as the umask allows when it is missing. False, with the file as it
// was, when it exists and may not be written or is a directory, or when the new content
// cannot be written whole (`write` answers false) or brought to the disk.
bool file_replace(const std::filesystem::path& path,
                  const std::function<bool(byte_sink&)>& write);

#endif  // RECORDS_FILE_REPLACE_H_
