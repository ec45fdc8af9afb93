// The three programs, each a session and a menu table over the console's operations:
//   3.0 (ambrit30) keeps the current list in memory for the run and serves every choice.
//   2.0 (kettrel20) serves fewer choices: modifying and listing are shown in the menu but
//       do nothing, and deleting lists nothing.
//   1.0 (kettrel10) keeps the class as text and its records in the file: every choice
//       from 2 to 9 starts from the file's records, entering replaces the file's content,
//       and leaving writes the current records back.
#ifndef VERSIONS_VERSIONS_H_
#define VERSIONS_VERSIONS_H_

#include <filesystem>

#include "console/arguments.h"
#include "console/console.h"
#include "safe_file/file_system.h"

// What each program tells of itself (--help, --version).
extern const program_about kAmbrit30About;
extern const program_about kKettrel20About;
extern const program_about kKettrel10About;

int ambrit30_main(console& io, const std::filesystem::path& dir, file_system& fs = system_files());
int kettrel20_main(console& io, const std::filesystem::path& dir, file_system& fs = system_files());
int kettrel10_main(console& io, const std::filesystem::path& dir, file_system& fs = system_files());

#endif  // VERSIONS_VERSIONS_H_
