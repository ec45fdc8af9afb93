// The 3.0 program's session (the current list, held in memory for the run) and the rows
// of its menu that the 2.0 program shares.
#ifndef VERSIONS_AMBRIT30_H_
#define VERSIONS_AMBRIT30_H_

#include <array>
#include <filesystem>

#include "console/console.h"
#include "console/menu.h"
#include "console/operations.h"
#include "records/record_list.h"
#include "records/student.h"
#include "safe_file/file_system.h"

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

// The 3.0 program's menu: every choice served, on the list held in memory.
inline constexpr std::array<menu_row<session>, 10> kAmbrit30Menu{{
    {1, true, enter_records},
    {2, true, on_list<end_money<student>>},
    {3, true, on_list<select_no<student>>},
    {4, true, on_list<select_classno<student>>},
    {5, true, on_list<select_name<student>>},
    {6, true, on_list<change_student<student>>},
    {7, true, on_list<add_student<student>>},
    {8, true, on_list<delect_student>},
    {9, true, on_list<show_all>},
    {0, false, leave},
}};

#endif  // VERSIONS_AMBRIT30_H_
