// The 3.0 program: the current list held in memory for the run, every choice served.
#include "versions/ambrit30.h"

#include <array>

#include "console/operations.h"
#include "console/texts.h"
#include "records/record_file.h"
#include "versions/versions.h"

menu_step enter_records(session& s) {
  entered_batch<student> batch = create_student<student>(s.io);
  // Empty when the input ended, or memory ran out, before a record was complete.
  if (!batch.records.empty()) {
    s.list = std::move(batch.records);
    file_recovery recovered;
    fs_status saved = student_write(s.list, s.dir, s.fs, &recovered);
    s.io.report_recovery(recovered);
    if (!saved) {
      s.io.print(texts::kFileError);
      s.io.report(kRecordFileName, saved.error());
      return 1;
    }
    s.io.print(texts::kEntrySaved);
  }
  // Out of memory, the records taken are saved as at the end of the input, and the
  // program ends: it cannot go on.
  if (batch.out_of_memory) {
    s.io.print(texts::kFileError);
    s.io.report_out_of_memory();
    return 1;
  }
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
