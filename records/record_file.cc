// The record file's two writers: what each writes, in which of the format's two forms,
// and through which of the file system's two safe ways of writing.
#include "records/record_file.h"

#include <cstddef>

#include "records/file_append.h"
#include "records/file_replace.h"
#include "records/record_format.h"
#include "records/text_buffer.h"

namespace {

constexpr std::size_t kFileBuffer = 1 << 20;

}  // namespace

bool student_write(const record_list<student>& list, const std::filesystem::path& dir) {
  return file_append(dir / kRecordFileName, [&list](byte_sink& sink) {
    text_buffer out(sink, kFileBuffer);
    for (const student& record : list) put_record(out, record, '\n');
    return out.flush();
  });
}

bool student_file(const record_list<student10>& list, const std::filesystem::path& dir) {
  return file_replace(dir / kRecordFileName, [&list](byte_sink& sink) {
    text_buffer out(sink, kFileBuffer);
    std::size_t left = list.size();
    for (const student10& record : list) put_record(out, record, --left == 0 ? '\n' : ' ');
    if (list.empty()) out.put('\n');
    return out.flush();
  });
}
