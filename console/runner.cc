#include "console/runner.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <exception>
#include <memory>

#include "console/conversion.h"
#include "console/failure_report.h"
#include "console/process.h"
#include "console/terminal.h"
#include "console/texts.h"
#include "streams/byte_stream.h"

namespace {

// The reason line for memory run out, in the form standard error takes, made at the start
// for the last words of a program that has no memory left to make it.
class last_reason final : public byte_sink {
 public:
  bool write(std::string_view bytes) override {
    const std::size_t taken = std::min(bytes.size(), bytes_.size() - size_);
    std::copy_n(bytes.data(), taken, bytes_.data() + size_);
    size_ += taken;
    return taken == bytes.size();
  }
  std::string_view bytes() const { return {bytes_.data(), size_}; }

 private:
  std::array<char, 256> bytes_{};
  std::size_t size_ = 0;
};
last_reason out_of_memory;

// For a terminal in a UTF-8 locale, the GBK line made first is made again, converted.
void convert_out_of_memory(std::string_view program, const console_options& options) {
  if (!options.utf8_errors) return;
  last_reason converted;
  std::unique_ptr<byte_sink> sink = make_utf8_sink(converted);
  put_out_of_memory_line(program, *sink);
  sink.reset();
  out_of_memory = converted;
}

}  // namespace

int run_on_terminal(std::string_view program_name, program_main program) {
  process_start();
  put_out_of_memory_line(program_name, out_of_memory);
  // So short of memory that not even the exception that says so can be made: the program
  // ends as it does when memory runs out, not with an abort.
  std::set_terminate([] {
    process_final_message(texts::kFileError, out_of_memory.bytes());
    std::_Exit(process_end(1));
  });
  try {
    console_options options = detect_terminal();
    options.interrupted = process_interrupted;
    convert_out_of_memory(program_name, options);
    std::unique_ptr<byte_source> in = standard_input();
    std::unique_ptr<byte_sink> out = standard_output();
    std::unique_ptr<byte_sink> errors = standard_error();
    console io(*in, *out, options, {errors.get(), program_name});
    int status = 1;
    try {
      status = program(io, ".", system_files());
    } catch (const std::exception&) {
      // Memory ran out outside an entry (which saves what it took itself): nothing is left
      // unsaved, and the program ends, with the output so far and the message.
      io.release_reserve();
      io.print(texts::kFileError);
      io.report_out_of_memory();
    }
    io.flush();
    // The operator may not have seen what the program said, success included.
    io.report_output_failure();
    return process_end(io.output_failed() ? 1 : status);
  } catch (const std::exception&) {
    // Memory ran out before the console was there; the message needs no memory.
    process_final_message(texts::kFileError, out_of_memory.bytes());
    return process_end(1);
  }
}
