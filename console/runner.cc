#include "console/runner.h"

#include <cstdlib>
#include <exception>
#include <memory>

#include "console/process.h"
#include "console/terminal.h"
#include "console/texts.h"
#include "records/byte_stream.h"

int run_on_terminal(program_main program) {
  process_start();
  // So short of memory that not even the exception that says so can be made: the program
  // ends as it does when memory runs out, not with an abort.
  std::set_terminate([] {
    process_last_words(texts::kFileError);
    std::_Exit(1);
  });
  try {
    std::unique_ptr<byte_source> in = standard_input();
    std::unique_ptr<byte_sink> out = standard_output();
    console io(*in, *out, detect_terminal());
    int status = program(io, ".", system_files());
    io.flush();
    // The operator may not have seen what the program said, success included.
    return io.output_failed() ? 1 : status;
  } catch (const std::exception&) {
    // Memory ran out outside an entry (which saves what it took itself), or before the
    // console was there: nothing is left unsaved, and the program ends. The console, if
    // there was one, has written its output on its way out; the message needs no memory.
    process_last_words(texts::kFileError);
    return 1;
  }
}
