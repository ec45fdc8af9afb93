// The console: the one place that reads the operator's answers and writes the dialogue.
// Operations say what to print and what to ask; the rules of reading live here.
//
// Answers are white-space separated tokens. A prompt asks for a group of values (one
// number, both numbers of a time, the seven fields of a record); when a token of the group
// is not what its field takes, the rest of that input line is discarded, the prompt is
// shown again and the whole group is read again, so no field is set from a group that was
// not read whole. At end of input a question is not answered and the console reports the
// end from then on.
//
// Output is buffered and written only when the program is about to wait for input, or
// when it flushes before ending, so every prompt is on the screen before its answer is
// awaited while a piped batch of answers is not slowed by a write per prompt. Once a
// write has failed, the rest of the output is dropped; the program goes on all the same,
// and output_failed() tells the failure at the end.
//
// The console also holds some memory back from the start, which an operation gives back
// when memory has run out, to finish what it was doing (see release_reserve).
//
// What failed, when an operation says "error!", the console says on standard error: one
// line that names the program, the file and the reason (console/failure_report.h), after
// the output so far, which is written first so that on a terminal the line follows it.
#ifndef CONSOLE_CONSOLE_H_
#define CONSOLE_CONSOLE_H_

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "safe_file/file_recovery.h"
#include "safe_file/file_system.h"
#include "streams/byte_stream.h"
#include "streams/fields.h"
#include "streams/text_buffer.h"
#include "streams/token_reader.h"

struct console_options {
  bool terminal_output = false;  // clearing the screen writes the terminal's sequence
  bool utf8_output = false;      // the GBK output is converted to UTF-8
  bool utf8_input = false;       // typed text is converted from UTF-8 to GBK
  bool utf8_errors = false;      // the reason lines are converted to UTF-8
  // Whether an interruption (Ctrl-C, a request to terminate, a hang-up), rather than the
  // input's own end, ended the input; none: the input only ends by itself.
  bool (*interrupted)() = nullptr;
};

// Where the reason lines go (standard error; nowhere when null), and the program's name
// that each of them begins with.
struct console_reasons {
  byte_sink* errors = nullptr;
  std::string_view program;
};

// What a question's answer is read into: a number or a text.
template <class Field>
concept answer_field = std::same_as<Field, int32_t> || std::same_as<Field, text_field>;

class console {
 public:
  console(byte_source& in, byte_sink& out, console_options options = {},
          console_reasons reasons = {});
  ~console();
  console(const console&) = delete;
  console& operator=(const console&) = delete;

  // Output, as GBK bytes.
  text_buffer& out() { return out_; }
  void print(std::string_view bytes) { out_.put(bytes); }
  void clear_screen();
  void flush();
  // Whether a write of the output has failed.
  bool output_failed() const { return guard_.failed(); }

  // The reason lines. Why a file routine failed on `file` (its name as the operator knows it).
  void report(std::string_view file, const fs_error& error);
  // What a file routine undid of another program's append cut short, if anything.
  void report_recovery(const file_recovery& recovered);
  // That memory ran out: the line was made at the start, and writing it takes no memory.
  void report_out_of_memory() { report_line(out_of_memory_line_); }
  // That a write of the output failed, once one has.
  void report_output_failure();
  // That the record being typed when an interruption ended the input was not saved.
  void report_record_dropped();
  // Writes the output so far, then `lines` (GBK, each with its line break) to the
  // reasons' sink.
  void report_line(std::string_view lines);

  // Prints `prompt` and reads one answer into each of `fields`, each a number or a text,
  // again and again until the group is read whole: io.ask(prompt, record.on_hour,
  // record.on_minute). False at end of input, with the fields untouched.
  template <answer_field... Field>
    requires(sizeof...(Field) > 0)
  bool ask(std::string_view prompt, Field&... fields) {
    return ask_until_read(prompt, [&] { return read_fields(fields...); });
  }

  // Whether the input has ended; an operation that met the end stops at once.
  bool ended() const { return ended_; }
  // Whether an interruption ended it. On a terminal the output then goes on from a line
  // of its own, after the interruption's echo ("^C").
  bool interrupted() const { return ended_ && options_.interrupted && options_.interrupted(); }

  // Gives back the memory held back, once memory has run out: enough for the record
  // file's writers to save a batch (and for what is printed after).
  void release_reserve() { reserve_.reset(); }
  static constexpr std::size_t kReserve = std::size_t{4} << 20;

 private:
  // The way out of the output: it passes the bytes on until a write fails, and drops
  // them from then on.
  class output_guard final : public byte_sink {
   public:
    explicit output_guard(byte_sink& target) : target_(target) {}
    bool write(std::string_view bytes) override {
      if (!failed_ && !target_.write(bytes)) {
        failed_ = true;
        error_code_ = target_.error_code();
      }
      return !failed_;
    }
    bool failed() const { return failed_; }
    int error_code() const override { return error_code_; }

   private:
    byte_sink& target_;
    bool failed_ = false;
    int error_code_ = 0;
  };

  static void flush_before_block(void* self);
  // Reads the next answer into `value`, which is set only when the token fits it.
  enum class read_result { ok, unfit, end };
  read_result read(int32_t& value) {
    switch (in_.next_number(value)) {
      case token_reader::number_status::number: return read_result::ok;
      case token_reader::number_status::not_number: return read_result::unfit;
      case token_reader::number_status::end: break;
    }
    return read_result::end;
  }
  read_result read(text_field& value) {
    std::optional<std::string_view> token = in_.next();
    if (!token) return read_result::end;
    return read_text(*token, value);
  }
  read_result read_text(std::string_view token, text_field& value);
  // Reads a whole group of answers into its fields: one is read straight into its field,
  // as read() sets a field only when its token fits; more are held until all fit.
  template <class Field>
  read_result read_fields(Field& field) {
    return read(field);
  }
  template <class... Field>
  read_result read_fields(Field&... fields) {
    std::tuple<Field...> held;
    read_result result = std::apply(
        [&](auto&... value) {
          read_result last = read_result::ok;
          // Stops at the first answer that is not read.
          static_cast<void>((((last = read(value)) == read_result::ok) && ...));
          return last;
        },
        held);
    if (result == read_result::ok) std::tie(fields...) = held;
    return result;
  }
  // Prints the prompt and calls `read_answers` until it reads the group, or the input
  // ends; after an unfit token the rest of its line is discarded.
  template <class Read>
  bool ask_until_read(std::string_view prompt, Read read_answers) {
    while (!ended_) {
      print(prompt);
      read_result result = read_answers();
      if (result == read_result::ok) return true;
      if (result == read_result::end) {
        ended_ = true;
        if (interrupted() && options_.terminal_output) print("\n");
        break;
      }
      in_.skip_line();
    }
    return false;
  }

  console_options options_;
  // Never touched: address space held, not memory.
  std::unique_ptr<std::byte[]> reserve_;
  output_guard guard_;
  std::unique_ptr<byte_sink> converter_;  // set when the output is converted
  text_buffer out_;
  token_reader in_;
  bool ended_ = false;
  std::string_view program_;
  std::unique_ptr<byte_sink> errors_converter_;  // set when the reason lines are converted
  byte_sink* errors_;
  std::string out_of_memory_line_;
};

#endif  // CONSOLE_CONSOLE_H_
