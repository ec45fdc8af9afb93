#include "console/console.h"

#include <array>
#include <cassert>
#include <type_traits>

#include "console/terminal.h"

namespace {

std::unique_ptr<byte_sink> converter_for(byte_sink& out, const console_options& options) {
  return options.utf8_output ? make_utf8_sink(out) : nullptr;
}

}  // namespace

console::console(byte_source& in, byte_sink& out, console_options options)
    : options_(options),
      converter_(converter_for(out, options)),
      out_(converter_ ? *converter_ : out),
      in_(in, &console::flush_before_block, this) {}

console::~console() { flush(); }

void console::flush_before_block(void* self) { static_cast<console*>(self)->flush(); }

void console::flush() { out_.flush(); }

void console::clear_screen() {
  if (options_.terminal_output) print(kClearScreen);
}

console::read_result console::read(int32_t& value) {
  switch (in_.next_number(value)) {
    case token_reader::number_status::number:
      return read_result::ok;
    case token_reader::number_status::not_number:
      return read_result::unfit;
    case token_reader::number_status::end:
      break;
  }
  return read_result::end;
}

console::read_result console::read(text_field& value) {
  auto token = in_.next();
  if (!token) return read_result::end;
  std::optional<std::string> converted;
  if (options_.utf8_input) {
    converted = utf8_to_gbk(*token);
    if (!converted) return read_result::unfit;
    token = *converted;
  }
  // A token that begins with a NUL byte would leave the field empty, and an empty text
  // could not be stored in the record file as a field of its own.
  text_field field(*token);
  if (field.view().empty()) return read_result::unfit;
  value = field;
  return read_result::ok;
}

bool console::ask(std::string_view prompt, std::initializer_list<answer> group) {
  using value = std::variant<int32_t, text_field>;
  std::array<value, 8> values;
  assert(group.size() <= values.size());
  while (!ended_) {
    print(prompt);
    read_result result = read_result::ok;
    std::size_t read_count = 0;
    for (const answer& field : group) {
      result = std::visit(
          [&](auto* target) {
            using type = std::remove_pointer_t<decltype(target)>;
            return read(values[read_count].emplace<type>());
          },
          field);
      if (result != read_result::ok) break;
      ++read_count;
    }
    if (result == read_result::end) {
      ended_ = true;
      break;
    }
    if (result == read_result::ok) {
      std::size_t i = 0;
      for (const answer& field : group) {
        std::visit(
            [&](auto* target) {
              *target = std::get<std::remove_pointer_t<decltype(target)>>(values[i++]);
            },
            field);
      }
      return true;
    }
    in_.skip_line();
  }
  return false;
}
