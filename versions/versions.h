// The earlier versions of the program, on the same code as 3.0:
//   2.0 (kettrel20) serves fewer choices: modifying and listing are shown in the menu but
//       do nothing, and deleting lists nothing.
//   1.0 (kettrel10) keeps the class as text and its records in the file: every choice
//       from 2 to 9 starts from the file's records, entering replaces the file's content,
//       and leaving writes the current records back.
#ifndef VERSIONS_VERSIONS_H_
#define VERSIONS_VERSIONS_H_

#include <filesystem>

#include "console/console.h"
#include "records/file_system.h"

int kettrel20_main(console& io, const std::filesystem::path& dir, file_system& fs = system_files());
int kettrel10_main(console& io, const std::filesystem::path& dir, file_system& fs = system_files());

#endif  // VERSIONS_VERSIONS_H_
