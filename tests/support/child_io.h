// What a child object keeps of a program's standard streams on every platform: the bytes
// sent and how far they are written, what it wrote, and which of its streams have ended.
// Each platform's child state is one of these and adds its descriptors or handles.
#ifndef TESTS_SUPPORT_CHILD_IO_H_
#define TESTS_SUPPORT_CHILD_IO_H_

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace support {

struct child_io {
  // How much of its standard error is kept: the last this many bytes.
  static constexpr std::size_t kKeptErrors = 1 << 16;

  std::string pending;  // sent; the first `written` bytes of it are in the input
  std::size_t written = 0;
  bool close_when_written = false;
  std::string output_bytes, error_bytes;
  bool output_ended = false, errors_ended = false;
  std::function<void(std::string_view)> consume;

  bool input_done() const { return written == pending.size(); }
  void input_gone() {
    pending.clear();
    written = 0;
  }
};

}  // namespace support

#endif  // TESTS_SUPPORT_CHILD_IO_H_
