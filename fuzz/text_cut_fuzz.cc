// The GBK-safe cut of a text to 19 bytes (and gbk_prefix_length for any limit), checked by
// its properties: the kept bytes are a prefix of the text up to its first NUL, at most 19
// long, end on a character boundary when the text is read from its start (a byte from
// 0x81 to 0xFE takes the byte after it along), and no longer such prefix exists.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "streams/fields.h"

namespace {

[[noreturn]] void fail(const char* what, std::size_t limit, std::size_t got) {
  std::fprintf(stderr, "%s (limit %zu, kept %zu)\n", what, limit, got);
  std::abort();
}

// Whether a prefix of `length` bytes ends between two characters of `text`.
bool on_boundary(std::string_view text, std::size_t length) {
  std::size_t at = 0;
  while (at < length)
    at += (static_cast<unsigned char>(text[at]) >= 0x81 &&
           static_cast<unsigned char>(text[at]) <= 0xFE)
              ? 2
              : 1;
  return at == length;
}

void check_cut(std::string_view text, std::size_t limit, std::size_t got) {
  if (text.size() <= limit) {
    if (got != text.size()) fail("a text within the limit was cut", limit, got);
    return;
  }
  if (got > limit) fail("longer than the limit", limit, got);
  if (!on_boundary(text, got)) fail("the cut splits a character", limit, got);
  // A character is one or two bytes, so a longer prefix would be limit or limit - 1 long.
  for (std::size_t longer = got + 1; longer <= limit; ++longer) {
    if (on_boundary(text, longer)) fail("a longer prefix would not split a character", limit, got);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte chooses a limit for gbk_prefix_length; the rest is the text.
  std::size_t limit = data[0] % 32;
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  check_cut(text, limit, gbk_prefix_length(text, limit));

  text_field field(text);
  std::string_view before_nul = text.substr(0, text.find('\0'));
  std::string_view kept = field.view();
  if (kept != before_nul.substr(0, kept.size()))
    fail("the field is not a prefix of the text", 19, kept.size());
  check_cut(before_nul, text_field::kMaxBytes, kept.size());
  if (kept.find('\0') != std::string_view::npos) fail("the field holds a NUL", 19, kept.size());
  if (!(text_field(kept) == field))
    fail("storing the kept bytes again changes them", 19, kept.size());
  return 0;
}
