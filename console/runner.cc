#include "console/runner.h"

#include <memory>

#include "console/terminal.h"
#include "records/byte_stream.h"

int run_on_terminal(program_main program) {
  std::unique_ptr<byte_source> in = standard_input();
  std::unique_ptr<byte_sink> out = standard_output();
  console io(*in, *out, detect_terminal());
  int status = program(io, ".");
  io.flush();
  return status;
}
