// The record file's two writers: what each writes, in which of the format's two forms,
// and through which of the file system's two safe ways of writing.
#include "records/record_file.h"

#include <cstddef>
#include <new>

#include "records/file_append.h"
#include "records/file_replace.h"
#include "records/record_format.h"
#include "records/text_buffer.h"

namespace {

constexpr std::size_t kFileBuffer = 1 << 20;

// A writer whose buffer cannot be had has written nothing: it fails as a write that
// could not be made, and the routine leaves the file as it was. (Once the buffer is
// there, formatting into it allocates nothing.)
template <class Write>
auto buffered_writer(Write write) {
  return [write](byte_sink& sink) {
    try {
      text_buffer out(sink, kFileBuffer);
      write(out);
      return out.flush();
    } catch (const std::bad_alloc&) {
      return false;
    }
  };
}

}  // namespace

bool student_write(const record_list<student>& list, const std::filesystem::path& dir) {
  return file_append(dir / kRecordFileName, buffered_writer([&list](text_buffer& out) {
    for (const student& record : list) put_record(out, record, '\n');
  }));
}

bool student_file(const record_list<student10>& list, const std::filesystem::path& dir) {
  return file_replace(dir / kRecordFileName, buffered_writer([&list](text_buffer& out) {
    std::size_t left = list.size();
    for (const student10& record : list) put_record(out, record, --left == 0 ? '\n' : ' ');
    if (list.empty()) out.put('\n');
  }));
}
