// The 3.0 program: the current list held in memory for the run, every choice served.
#include "versions/ambrit30.h"

#include <array>

#include "console/operations.h"
#include "console/texts.h"
#include "records/record_file.h"
#include "versions/failure.h"
#include "versions/versions.h"

const program_about kAmbrit30About{
    "ambrit30", "3.0",
    // 学生上机计费系统 3.0 版：录入、结账、查询、修改、增添、删除和显示上机记录。\n
    "\xD1\xA7\xC9\xFA\xC9\xCF\xBB\xFA\xBC\xC6\xB7\xD1\xCF\xB5\xCD\xB3 3.0 \xB0\xE6\xA3\xBA\xC2\xBC\xC8\xEB\xA1\xA2\xBD\xE1\xD5\xCB\xA1\xA2\xB2\xE9\xD1\xAF\xA1\xA2\xD0\xDE\xB8\xC4\xA1\xA2\xD4\xF6\xCC\xED\xA1\xA2\xC9\xBE\xB3\xFD\xBA\xCD\xCF\xD4\xCA\xBE\xC9\xCF\xBB\xFA\xBC\xC7\xC2\xBC\xA1\xA3\n",
    texts::kKeepsAppending};

menu_step enter_records(session& s) {
  entered_batch<student> batch = create_student<student>(s.io);
  // Empty when the input ended, or memory ran out, before a record was complete.
  if (!batch.records.empty()) {
    s.list = std::move(batch.records);
    file_recovery recovered;
    fs_status saved = student_write(s.list, s.dir, s.fs, &recovered);
    s.io.report_recovery(recovered);
    if (!saved) return failed(s.io, saved.error());
    s.io.print(texts::kEntrySaved);
  }
  // Out of memory, the records taken are saved as at the end of the input, and the
  // program ends: it cannot go on.
  if (batch.out_of_memory) return out_of_memory(s.io);
  return kGoOn;
}

menu_step leave(session& s) {
  s.io.print(texts::kClosing);
  return 0;
}

int ambrit30_main(console& io, const std::filesystem::path& dir, file_system& fs) {
  session s{io, dir, fs, {}};
  return run_menu<session>(s, kAmbrit30Menu);
}
