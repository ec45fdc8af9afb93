/*
 * Converts test texts between UTF-8 and GBK by calling convert_step until it reports that
 * everything was converted. Each time it stops, the remaining view begins at the offending
 * sequence, and the caller either throws or handles one byte and resumes.
 */
#include "support/text.h"

#include <cstdio>
#include <stdexcept>

#include "support/text_conversion.h"

namespace support {
namespace {

// The GBK bytes of a UTF-8 text; with `keep_raw_bytes`, a byte that cannot start a UTF-8
// character is meant as that very byte.
std::string convert_to_gbk(std::string_view utf8, bool keep_raw_bytes) {
  std::string out;
  std::string_view rest = utf8;
  while (!convert_step(charset::utf8, rest, out)) {
    auto byte = static_cast<unsigned char>(rest.front());
    // A lead byte such as 0xE5 is not raw, so a character cut short throws in both modes.
    bool raw = byte >= 0x80 && (byte < 0xC2 || byte > 0xF4);
    if (!keep_raw_bytes || !raw) {
      throw std::runtime_error("not convertible to GBK: " + std::string(utf8));
    }
    out += rest.front();
    rest.remove_prefix(1);
  }
  return out;
}

}  // namespace

std::string gbk(std::string_view utf8) { return convert_to_gbk(utf8, false); }

std::string gbk_with_raw_bytes(std::string_view utf8) { return convert_to_gbk(utf8, true); }

std::string readable(std::string_view gbk_bytes) {
  std::string out;
  std::string_view rest = gbk_bytes;
  while (!convert_step(charset::gbk, rest, out)) {
    char escaped[8];
    // The cast keeps a signed char from being sign-extended: 0xB3 would otherwise print as
    // FFFFFFB3.
    std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(rest.front()));
    out += escaped;
    rest.remove_prefix(1);
  }
  return out;
}

std::string repeat(std::string_view piece, std::size_t count) {
  std::string result;
  result.reserve(piece.size() * count);
  for (std::size_t i = 0; i < count; ++i) result.append(piece);
  return result;
}

}  // namespace support
