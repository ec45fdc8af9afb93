// The 1.0 program: text classes and the file-backed cycle. Every list it works on was
// just entered or just loaded; the current list is absent until a choice from 1 to 9 has
// run, which is when leaving does not touch the file.
#include <array>
#include <optional>
#include <utility>

#include "console/display.h"
#include "console/menu.h"
#include "console/operations.h"
#include "console/texts.h"
#include "records/record_file.h"
#include "versions/failure.h"
#include "versions/versions.h"

const program_about kKettrel10About{
    "kettrel10", "1.0",
    // 学生上机计费系统 1.0 版：班级为文字，记录保存在当前目录的 student.txt 文件中。\n
    "\xD1\xA7\xC9\xFA\xC9\xCF\xBB\xFA\xBC\xC6\xB7\xD1\xCF\xB5\xCD\xB3 1.0 \xB0\xE6\xA3\xBA\xB0\xE0\xBC\xB6\xCE\xAA\xCE\xC4\xD7\xD6\xA3\xAC\xBC\xC7\xC2\xBC\xB1\xA3\xB4\xE6\xD4\xDA\xB5\xB1\xC7\xB0\xC4\xBF\xC2\xBC\xB5\xC4 student.txt \xCE\xC4\xBC\xFE\xD6\xD0\xA1\xA3\n",
    texts::kKeepsInFile};

namespace {

struct session10 {
  console& io;
  std::filesystem::path dir;
  file_system& fs;
  std::optional<record_list<student10>> list;
  // The file as the last load or write saw it, for the write-back at leaving.
  record_file_state file;
  // Whether the current list was entered, or changed since it was loaded.
  list_edits edits = list_edits::unchanged;
};

// Whether a wait for the file's lock was interrupted: the operator or the system asked the
// program to end, which it does once it has said so.
bool interrupted(const fs_status& status) {
  return !status.ok() && status.error().kind == fs_errc::interrupted;
}

// Tells what the last load or write of `file` undid of another program's append, once.
void report_recovery(console& io, record_file_state& file) {
  io.report_recovery(file.recovered);
  file.recovered = {};
}

// Choice 1: the new batch replaces the file's content. When memory runs out during the
// entry the program ends with status 1 and leaves the file as it was: the batch was not
// ended, and a part of it is not to take the place of the whole file.
menu_step enter_records(session10& s) {
  entered_batch<student10> batch = create_student<student10>(s.io);
  if (batch.out_of_memory) {
    return out_of_memory(s.io);
  }
  if (batch.records.empty()) return kGoOn;  // the input ended before a record was complete
  s.list = std::move(batch.records);
  s.edits = list_edits::changed;
  fs_status saved = student_file(*s.list, s.dir, &s.file, s.fs);
  report_recovery(s.io, s.file);
  if (!saved) return failed(s.io, saved.error(), interrupted(saved) ? 1 : kGoOn);
  s.io.print(texts::kEntrySaved);
  return kGoOn;
}

// Choice 0: the current list, if any, is written back over the file, unless another
// program changed the file since, or its content was not all read. An unchanged list
// whose file still holds it as written is not written again.
menu_step leave(session10& s) {
  fs_status saved;
  if (s.list) saved = student_write_back(*s.list, s.dir, s.file, s.edits, s.fs);
  report_recovery(s.io, s.file);
  if (!saved) return failed(s.io, saved.error());
  s.io.print(texts::kClosing);
  return 0;
}

// Choices 2 to 9: the file is loaded afresh and becomes the current list, which
// `Edits` says the choice may change.
template <auto Operation, list_edits Edits = list_edits::unchanged>
menu_step reloading(session10& s) {
  loaded_records loaded = student_load(s.dir, s.fs);
  report_recovery(s.io, loaded.file);
  if (interrupted(loaded.file.error)) return failed(s.io, loaded.file.error.error());
  s.list = std::move(loaded.list);
  s.file = loaded.file;
  s.edits = Edits;
  Operation(s.io, *s.list);
  return kGoOn;
}

}  // namespace

namespace version10 {

// The 1.0 listing shows every record with the query line.
void show_all(console& io, const record_list<student10>& list) {
  for (const student10& record : list) put_query_line(io.out(), record);
}

// Deletion prints nothing after its prompt.
void delect_student(console& io, record_list<student10>& list) { remove_asked_student(io, list); }

}  // namespace version10

int kettrel10_main(console& io, const std::filesystem::path& dir, file_system& fs) {
  static constexpr std::array<menu_row<session10>, 10> kMenu{{
      {1, true, enter_records},
      {2, true, reloading<end_money<student10>>},
      {3, true, reloading<select_no<student10>>},
      {4, true, reloading<select_classno<student10>>},
      {5, true, reloading<select_name<student10>>},
      {6, true, reloading<change_student<student10>, list_edits::changed>},
      {7, true, reloading<add_student<student10>, list_edits::changed>},
      {8, true, reloading<version10::delect_student, list_edits::changed>},
      {9, true, reloading<version10::show_all>},
      {0, false, leave},
  }};
  session10 s{io, dir, fs, std::nullopt, {}, list_edits::unchanged};
  return run_menu<session10>(s, kMenu);
}
