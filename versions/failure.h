// How a version ends a step that failed: "error!" in the dialogue, then the reason line on
// standard error, and the step's menu status (1 ends the program).
#ifndef VERSIONS_FAILURE_H_
#define VERSIONS_FAILURE_H_

#include "console/console.h"
#include "console/menu.h"
#include "console/texts.h"
#include "records/record_file.h"
#include "safe_file/file_system.h"

// The record file's routine failed with `error`.
inline menu_step failed(console& io, const fs_error& error, menu_step then = 1) {
  io.print(texts::kFileError);
  io.report(kRecordFileName, error);
  return then;
}

// Memory ran out.
inline menu_step out_of_memory(console& io) {
  io.print(texts::kFileError);
  io.report_out_of_memory();
  return 1;
}

#endif  // VERSIONS_FAILURE_H_
