// The conversion on Windows, through UTF-16 by MultiByteToWideChar and
// WideCharToMultiByte with code page 936. No best-fit mapping: a character GBK lacks is
// refused, not replaced by one that looks like it.
#include "console/conversion.h"

#include <algorithm>

#include <windows.h>

#include "console/console_stream_win32.h"
#include "streams/fields.h"
#include "streams/token_reader.h"

namespace {

constexpr UINT kGbkCodePage = 936;

// Appends the UTF-16 form of `bytes` in code page `from` to `wide`; false, with `wide`
// as it was, when they are not all characters of that code page.
bool widen(UINT from, std::string_view bytes, std::wstring& wide) {
  if (bytes.empty()) return true;
  const int size = static_cast<int>(bytes.size());
  int length = MultiByteToWideChar(from, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
  if (length <= 0) return false;
  std::size_t at = wide.size();
  wide.resize(at + static_cast<std::size_t>(length));
  MultiByteToWideChar(from, MB_ERR_INVALID_CHARS, bytes.data(), size, &wide[at], length);
  return true;
}

// The bytes a GBK character takes, by its first byte.
std::size_t gbk_length(char first) {
  return gbk_lead_byte(static_cast<unsigned char>(first)) ? 2 : 1;
}

// The length of the longest head of `bytes` that does not end inside a GBK character.
std::size_t whole_gbk(std::string_view bytes) {
  std::size_t at = 0;
  while (at < bytes.size() && at + gbk_length(bytes[at]) <= bytes.size())
    at += gbk_length(bytes[at]);
  return at;
}

// The UTF-16 form of whole GBK characters; a byte that is not GBK shows as '?' and is
// passed over.
void gbk_widen(std::string_view bytes, std::wstring& wide) {
  if (widen(kGbkCodePage, bytes, wide)) return;
  while (!bytes.empty()) {
    std::size_t length = std::min(gbk_length(bytes.front()), bytes.size());
    if (widen(kGbkCodePage, bytes.substr(0, length), wide)) {
      bytes.remove_prefix(length);
    } else {
      wide += L'?';
      bytes.remove_prefix(1);
    }
  }
}

std::string utf8_of(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(std::max(length, 0)), '\0');
  if (length > 0)
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
  return utf8;
}

class utf8_sink final : public byte_sink {
 public:
  explicit utf8_sink(byte_sink& target) : target_(target) {}
  ~utf8_sink() override {
    if (!pending_.empty()) target_.write("?");
  }

  bool write(std::string_view bytes) override {
    // A character cut at the end of the last write is completed by this one.
    pending_.append(bytes);
    std::size_t whole = whole_gbk(pending_);
    std::wstring wide;
    gbk_widen(std::string_view(pending_).substr(0, whole), wide);
    pending_.erase(0, whole);
    return wide.empty() || target_.write(utf8_of(wide));
  }

 private:
  byte_sink& target_;
  std::string pending_;
};

}  // namespace

std::unique_ptr<byte_sink> make_utf8_sink(byte_sink& target) {
  return std::make_unique<utf8_sink>(target);
}

std::optional<std::string> utf8_to_gbk(std::string_view token) {
  // The token reader keeps only the head of an overlong token, and its cut may fall
  // inside a character: that part of a character goes with the rest of the token.
  if (token.size() >= token_reader::kMaxToken) token = token.substr(0, utf8_whole_length(token));
  std::wstring wide;
  if (!widen(CP_UTF8, token, wide)) return std::nullopt;
  if (wide.empty()) return std::string();
  const int size = static_cast<int>(wide.size());
  BOOL lacking = FALSE;
  int length = WideCharToMultiByte(kGbkCodePage, WC_NO_BEST_FIT_CHARS, wide.data(), size, nullptr,
                                   0, nullptr, &lacking);
  if (length <= 0 || lacking) return std::nullopt;
  std::string gbk(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(kGbkCodePage, WC_NO_BEST_FIT_CHARS, wide.data(), size, gbk.data(), length,
                      nullptr, nullptr);
  return gbk;
}
