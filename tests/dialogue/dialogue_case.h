// One scripted session with a program: what stands in the working directory at the start,
// what the operator types, and what must come out. Every text is UTF-8 here and reaches
// the program, and is compared, as GBK.
#ifndef TESTS_DIALOGUE_DIALOGUE_CASE_H_
#define TESTS_DIALOGUE_DIALOGUE_CASE_H_

#include <optional>
#include <string>
#include <vector>

#include "program_run.h"

namespace dialogue {

inline const std::string ambrit30 = "ambrit30";
inline const std::string kettrel20 = "kettrel20";
inline const std::string kettrel10 = "kettrel10";

struct dialogue_case {
  std::string name;            // letters, digits and underscores
  std::string program;         // one of the three above
  file_state before;           // "student.txt" at the start
  std::string input;           // standard input, closed after it
  std::string output;          // the whole of standard output
  support::run_status status;  // how it ends; kWaiting: input stays open, the program must wait
  file_state after;            // "student.txt" at the end
  long file_size_limit = -1;   // largest file the program may write, -1 for no limit
  // The whole of standard error (the reason lines after "error!"); not compared when unset.
  // kFolder in it stands for the working directory.
  std::optional<std::string> errors = std::nullopt;
};

inline file_state no_file() { return {file_state::kind::absent, ""}; }
inline file_state file(std::string text) { return {file_state::kind::regular, std::move(text)}; }
inline file_state directory() { return {file_state::kind::directory, ""}; }
inline file_state full_device() { return {file_state::kind::full_device, ""}; }
inline file_state null_device() { return {file_state::kind::null_device, ""}; }
inline file_state read_only_file(std::string text) {
  return {file_state::kind::read_only_file, std::move(text)};
}
inline file_state held_open_file(std::string text) {
  return {file_state::kind::held_open_file, std::move(text)};
}
inline file_state read_only_directory(std::string text) {
  return {file_state::kind::read_only_directory, std::move(text)};
}
inline file_state read_only_folder(std::string text = "") {
  return {file_state::kind::read_only_folder, std::move(text)};
}

// Stands for the full name of the working directory in a case's reason lines.
inline const std::string kFolder = "@FOLDER@";

// Sessions that the two programs holding their records in memory, 3.0 and 2.0, share:
// they use neither modification, the full listing nor deletion.
std::vector<dialogue_case> in_memory_cases(const std::string& program);

std::vector<dialogue_case> ambrit30_cases();
std::vector<dialogue_case> kettrel20_cases();
std::vector<dialogue_case> kettrel10_cases();

// Sessions that fail to save, with the reason line each "error!" comes with, on every
// platform where the failure can be made.
std::vector<dialogue_case> reason_cases();

// A session over a file of 200,000 records, built only by the test that runs it.
dialogue_case kettrel10_large_file_case();

}  // namespace dialogue

#endif  // TESTS_DIALOGUE_DIALOGUE_CASE_H_
