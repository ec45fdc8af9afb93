/*
 * Sets up the console's chain of sinks, writes the reason lines and takes typed text into fields.
 * Output goes from out_ through the converter, if there is one, to guard_, which remembers a
 * failed write; reason lines go through report_line() to a sink of their own, past both the buffer
 * and the guard.
 */
#include "console/console.h"

#include "console/conversion.h"
#include "console/failure_report.h"
#include "console/failure_texts.h"

namespace {

// The dialogue's output buffer: a piped batch of answers makes a lot of output between
// two reads of its input, and it is written in few large pieces.
constexpr std::size_t kOutputBuffer = 1 << 18;

// Home, clear the screen, clear the scroll-back.
constexpr std::string_view kClearScreen = "\x1b[H\x1b[2J\x1b[3J";

std::unique_ptr<byte_sink> converter_for(byte_sink& out, const console_options& options) {
  return options.utf8_output ? make_utf8_sink(out) : nullptr;
}

}  // namespace

// Members are initialised in the order the class declares them, and the chain relies on it: guard_
// before converter_, both before out_, and program_ before out_of_memory_line_, which is built
// from it.
console::console(byte_source& in, byte_sink& out, console_options options, console_reasons reasons)
    : options_(options),
      reserve_(std::make_unique_for_overwrite<std::byte[]>(kReserve)),
      guard_(out),
      converter_(converter_for(guard_, options)),
      out_(converter_ ? *converter_ : static_cast<byte_sink&>(guard_), kOutputBuffer),
      in_(in, &console::flush_before_block, this),
      program_(reasons.program),
      errors_converter_(reasons.errors && options.utf8_errors ? make_utf8_sink(*reasons.errors)
                                                              : nullptr),
      errors_(errors_converter_ ? errors_converter_.get() : reasons.errors),
      out_of_memory_line_(
          failure_line(program_, {}, fs_error{fs_errc::out_of_memory, fs_call::write, {}, 0})) {}

// The flush runs while the sinks that out_ writes to still exist.
console::~console() { flush(); }

void console::flush_before_block(void* self) { static_cast<console*>(self)->flush(); }

void console::flush() { out_.flush(); }

void console::report_line(std::string_view line) {
  flush();
  if (errors_) errors_->write(line);
}

void console::report(std::string_view file, const fs_error& error) {
  report_line(failure_line(program_, file, error));
}

void console::report_recovery(const file_recovery& recovered) {
  if (recovered.what != file_recovery::kind::none) report_line(recovery_line(program_, recovered));
}

// Only bytes that have reached guard_ can have failed, so output still in the buffer is not judged
// here until a flush() has sent it on.
void console::report_output_failure() {
  if (!output_failed()) return;
  report_line(failure_line(program_, texts::kStandardOutput,
                           fs_error{fs_errc::other, fs_call::write, {}, guard_.error_code()}));
}

void console::report_record_dropped() {
  std::string line(program_);
  line += texts::kReasonSeparator;
  line += texts::kRecordNotSaved;
  line += '\n';
  report_line(line);
}

void console::clear_screen() {
  if (options_.terminal_output) print(kClearScreen);
}

console::read_result console::read_text(std::string_view token, text_field& value) {
  std::optional<std::string> converted;
  if (options_.utf8_input) {
    // Converted first, so that assign() judges the GBK bytes: a common Chinese character takes
    // three bytes in UTF-8 but two in GBK. The string is declared outside this block because token
    // goes on pointing into it.
    converted = utf8_to_gbk(token);
    if (!converted) return read_result::unfit;
    token = *converted;
  }
  // A refused token touches only this local, so value keeps what it had.
  text_field field;
  if (!field.assign(token)) return read_result::unfit;
  value = field;
  return read_result::ok;
}
