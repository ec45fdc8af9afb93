#include "console/ambrit30.h"

#include <array>

#include "console/operations.h"
#include "console/texts.h"
#include "records/record_file.h"

menu_step enter_records(session& s) {
  entered_batch<student> batch = create_student<student>(s.io);
  // Empty when the input ended, or memory ran out, before a record was complete.
  if (!batch.records.empty()) {
    s.list = std::move(batch.records);
    if (!student_write(s.list, s.dir, s.fs)) {
      s.io.print(texts::kFileError);
      return 1;
    }
    s.io.print(texts::kEntrySaved);
  }
  // Out of memory, the records taken are saved as at the end of the input, and the
  // program ends: it cannot go on.
  if (batch.out_of_memory) {
    s.io.print(texts::kFileError);
    return 1;
  }
  return kGoOn;
}

menu_step leave(session& s) {
  s.io.print(texts::kClosing);
  return 0;
}

int ambrit30_main(console& io, const std::filesystem::path& dir, file_system& fs) {
  static constexpr std::array<menu_row<session>, 10> kMenu{{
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
  session s{io, dir, fs, {}};
  return run_menu<session>(s, kMenu);
}
