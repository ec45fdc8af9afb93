// The 3.0 program: its session (the current list, held in memory for the run) and its
// menu table. The 2.0 program shares the session and most of the rows.
#ifndef CONSOLE_AMBRIT30_H_
#define CONSOLE_AMBRIT30_H_

#include <filesystem>

#include "console/console.h"
#include "console/menu.h"
#include "records/file_system.h"
#include "records/record_list.h"
#include "records/student.h"

struct session {
  console& io;
  std::filesystem::path dir;  // where the record file is
  file_system& fs;            // the file system it is in
  record_list<student> list;  // the current list, empty at start
};

// Choice 1: a new batch becomes the current list and is appended to the record file.
// When the file cannot be written the program ends with status 1; so it does when memory
// ran out during the entry, after the records taken have been appended.
menu_step enter_records(session& s);

// Choice 0: the closing message, status 0.
menu_step leave(session& s);

// A row that runs an operation on the current list.
template <auto Operation>
menu_step on_list(session& s) {
  Operation(s.io, s.list);
  return kGoOn;
}

int ambrit30_main(console& io, const std::filesystem::path& dir, file_system& fs = system_files());

#endif  // CONSOLE_AMBRIT30_H_
