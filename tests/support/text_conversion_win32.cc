#include "support/text_conversion.h"

#include <windows.h>

namespace support {
namespace {

constexpr UINT kGbkCodePage = 936;

UINT code_page(charset set) { return set == charset::utf8 ? CP_UTF8 : kGbkCodePage; }

// The bytes a character takes, by its first byte; a byte that begins none counts as one.
std::size_t character_length(charset set, unsigned char first) {
  if (set == charset::gbk) return first >= 0x81 && first <= 0xFE ? 2 : 1;
  if (first >= 0xF0 && first <= 0xF4) return 4;
  if (first >= 0xE0) return first <= 0xEF ? 3 : 1;
  return first >= 0xC2 ? 2 : 1;
}

// Whether all of `bytes` converts; if so the result is appended to `out`. A character the
// target lacks does not convert: there is no best-fit mapping.
bool convert_whole(charset from, std::string_view bytes, std::string& out) {
  if (bytes.empty()) return true;
  const int size = static_cast<int>(bytes.size());
  int wide_length =
      MultiByteToWideChar(code_page(from), MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
  if (wide_length <= 0) return false;
  std::wstring wide(static_cast<std::size_t>(wide_length), L'\0');
  MultiByteToWideChar(code_page(from), MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data(),
                      wide_length);
  const bool to_gbk = from == charset::utf8;
  const DWORD flags = to_gbk ? WC_NO_BEST_FIT_CHARS : WC_ERR_INVALID_CHARS;
  BOOL lacking = FALSE;
  BOOL* lacking_at = to_gbk ? &lacking : nullptr;  // UTF-8 takes no default character
  const UINT target = code_page(to_gbk ? charset::gbk : charset::utf8);
  int length =
      WideCharToMultiByte(target, flags, wide.data(), wide_length, nullptr, 0, nullptr, lacking_at);
  if (length <= 0 || lacking) return false;
  std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(length));
  WideCharToMultiByte(target, flags, wide.data(), wide_length, &out[at], length, nullptr, nullptr);
  return true;
}

}  // namespace

bool convert_step(charset from, std::string_view& in, std::string& out) {
  if (convert_whole(from, in, out)) {
    in = {};
    return true;
  }
  // Not all of it converts: character by character, up to the one that does not.
  while (!in.empty()) {
    std::size_t length = character_length(from, static_cast<unsigned char>(in.front()));
    if (length > in.size() || !convert_whole(from, in.substr(0, length), out)) return false;
    in.remove_prefix(length);
  }
  return true;
}

}  // namespace support
