// Arbitrary bytes as the operator's input to one program's menu loop, run in process in a
// directory of its own. Whatever the bytes, the loop must reach the end of its input (or
// choice 0) and leave with status 0: the directory is writable, so no save may fail.
// Each input runs twice: as from a pipe (GBK in and out) and as from a UTF-8 terminal
// (input converted to GBK, output to UTF-8, the screen cleared).
//
// FUZZ_PROGRAM names the program's main: ambrit30_main, kettrel20_main or kettrel10_main.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "console/console.h"
#include "streams/byte_stream.h"
#include "support/files.h"
#include "versions/versions.h"

namespace {

// Standard output that nobody reads, as a pipe into /dev/null.
class discarding_sink final : public byte_sink {
 public:
  bool write(std::string_view) override { return true; }
};

void run_dialogue(std::string_view input, console_options options, std::size_t piece) {
  static support::scratch_directory dir("lab-fuzz-");
  dir.clear();
  memory_source in(input, piece);
  discarding_sink out;
  int status;
  {
    console io(in, out, options);
    status = FUZZ_PROGRAM(io, dir.path());
    io.flush();
  }
  if (status != 0) {
    std::fprintf(stderr, "the program left with status %d\n", status);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  run_dialogue(input, {}, 1 << 16);
  // Small pieces, so that answers arrive split as from a slow pipe.
  run_dialogue(input, {.terminal_output = true, .utf8_output = true, .utf8_input = true}, 7);
  return 0;
}
