// Standard input, output and error on Windows. A console is read with ReadConsoleW and
// written with WriteConsoleW, so that the console's code page does not matter: to the
// program such a console is a UTF-8 terminal, whose text comes and goes as UTF-8
// (console/terminal.h tells the console so), except that a console whose output code page
// is 936 takes the GBK bytes as they are. A standard stream that is no console is a file
// handle (streams/byte_stream_win32.h).
#include "console/console_stream_win32.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>

#include "streams/byte_stream_win32.h"

namespace {

bool is_console(HANDLE handle) {
  DWORD mode;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode);
}

// Whether standard input was put at its end, and the thread whose reads that ends.
std::atomic<bool> input_ended{false};
HANDLE input_reader = nullptr;

// Standard input as it comes, until standard_input_end().
class standard_source final : public byte_source {
 public:
  explicit standard_source(std::unique_ptr<byte_source> source) : source_(std::move(source)) {}
  std::size_t read(char* buffer, std::size_t size) override {
    if (input_ended) return 0;
    std::size_t got = source_->read(buffer, size);
    return input_ended ? 0 : got;
  }
  bool failed() const override { return !input_ended && source_->failed(); }

 private:
  std::unique_ptr<byte_source> source_;
};

// Standard output when it is a console.
class console_sink final : public byte_sink {
 public:
  explicit console_sink(HANDLE console) : console_(console) {}

  bool write(std::string_view bytes) override {
    if (GetConsoleOutputCP() == 936) return put(bytes, WriteConsoleA);
    // A character split between two writes waits for its rest.
    pending_.append(bytes);
    std::size_t whole = utf8_whole_length(pending_);
    std::wstring wide(whole, L'\0');  // no more UTF-16 units than UTF-8 bytes
    int length = whole == 0
                     ? 0
                     : MultiByteToWideChar(CP_UTF8, 0, pending_.data(), static_cast<int>(whole),
                                           wide.data(), static_cast<int>(wide.size()));
    pending_.erase(0, whole);
    wide.resize(static_cast<std::size_t>(std::max(length, 0)));
    return put(std::wstring_view(wide), WriteConsoleW);
  }

 private:
  // Writes all of `text` in pieces that the console takes.
  template <class Char, class Write>
  bool put(std::basic_string_view<Char> text, Write write) {
    constexpr std::size_t kPiece = 1 << 14;
    while (!text.empty()) {
      DWORD put = 0;
      if (!write(console_, text.data(), static_cast<DWORD>(std::min(text.size(), kPiece)), &put,
                 nullptr) ||
          put == 0) {
        return false;
      }
      text.remove_prefix(put);
    }
    return true;
  }

  HANDLE console_;
  std::string pending_;
};

// Standard input when it is a console: what is typed, as UTF-8, up to a Ctrl-Z.
class console_source final : public byte_source {
 public:
  explicit console_source(HANDLE console) : console_(console) {}

  std::size_t read(char* buffer, std::size_t size) override {
    while (ready_.empty() && !ended_) fetch();
    std::size_t count = std::min(size, ready_.size());
    std::copy_n(ready_.data(), count, buffer);
    ready_.erase(0, count);
    return count;
  }

 private:
  // Ctrl-Z, which the console puts in the line as it is typed; Enter then hands it over.
  static constexpr wchar_t kEndOfInput = 0x1A;

  // Reads what the console has (a line, in its usual mode) into ready_.
  void fetch() {
    wchar_t typed[1024];
    DWORD got = 0;
    if (!ReadConsoleW(console_, typed, static_cast<DWORD>(std::size(typed)), &got, nullptr) ||
        got == 0) {
      ended_ = true;
      return;
    }
    std::wstring_view text(typed, got);
    if (std::size_t end = text.find(kEndOfInput); end != std::wstring_view::npos) {
      text = text.substr(0, end);
      ended_ = true;
    }
    wide_.append(text);
    // A character of two UTF-16 units may be split between two reads.
    std::size_t whole = wide_.size();
    if (!ended_ && whole > 0 && IS_HIGH_SURROGATE(wide_[whole - 1])) --whole;
    if (whole > 0) {
      // A lone surrogate becomes U+FFFD, which no GBK character is.
      const int size = static_cast<int>(whole);
      int length =
          WideCharToMultiByte(CP_UTF8, 0, wide_.data(), size, nullptr, 0, nullptr, nullptr);
      std::size_t at = ready_.size();
      ready_.resize(at + static_cast<std::size_t>(std::max(length, 0)));
      if (length > 0) {
        WideCharToMultiByte(CP_UTF8, 0, wide_.data(), size, &ready_[at], length, nullptr, nullptr);
      }
    }
    wide_.erase(0, whole);
  }

  HANDLE console_;
  std::wstring wide_;  // a high surrogate waiting for its pair
  std::string ready_;
  bool ended_ = false;
};

}  // namespace

std::size_t utf8_whole_length(std::string_view utf8) {
  std::size_t lead = utf8.size();
  while (lead > 0 && utf8.size() - lead < 3 &&
         (static_cast<unsigned char>(utf8[lead - 1]) & 0xC0) == 0x80) {
    --lead;
  }
  if (lead == 0) return utf8.size();
  auto byte = static_cast<unsigned char>(utf8[lead - 1]);
  std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
  return lead - 1 + length > utf8.size() ? lead - 1 : utf8.size();
}

void standard_input_watch() {
  DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &input_reader, 0,
                  FALSE, DUPLICATE_SAME_ACCESS);
}

void standard_input_end() {
  input_ended = true;
  if (input_reader) CancelSynchronousIo(input_reader);
}

std::unique_ptr<byte_source> standard_input() {
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  if (is_console(in))
    return std::make_unique<standard_source>(std::make_unique<console_source>(in));
  return std::make_unique<standard_source>(std::make_unique<handle_source>(in));
}

namespace {

std::unique_ptr<byte_sink> standard_sink(DWORD which) {
  HANDLE out = GetStdHandle(which);
  if (is_console(out)) return std::make_unique<console_sink>(out);
  return std::make_unique<handle_sink>(out);
}

}  // namespace

std::unique_ptr<byte_sink> standard_output() { return standard_sink(STD_OUTPUT_HANDLE); }

std::unique_ptr<byte_sink> standard_error() { return standard_sink(STD_ERROR_HANDLE); }
