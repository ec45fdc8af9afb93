// The record file's two writers: which of the format's two forms each writes
// (record_format.h), and through which of the file system's two safe ways of writing.
#include "records/record_file.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <string_view>

#include "records/record_format.h"
#include "safe_file/file_append.h"
#include "safe_file/file_replace.h"
#include "streams/text_buffer.h"

namespace {

// Writes through a buffer that is large where memory allows. Once the buffer is there,
// formatting into it allocates nothing; a writer that runs out of memory all the same has
// failed as a write that could not be made, and the routine leaves the file as it was.
template <class Write>
auto buffered_writer(Write write) {
  return [write](byte_sink& sink) {
    write_buffer storage;
    text_buffer out(sink, storage.room());
    try {
      write(out);
      return out.flush();
    } catch (const std::bad_alloc&) {
      return false;
    }
  };
}

// A sink that counts the bytes it passes on.
class counting_sink final : public byte_sink {
 public:
  explicit counting_sink(byte_sink& sink) : sink_(sink) {}
  bool write(std::string_view bytes) override {
    count_ += bytes.size();
    return sink_.write(bytes);
  }
  std::uint64_t count() const { return count_; }

 private:
  byte_sink& sink_;
  std::uint64_t count_ = 0;
};

// Replaces the file's content with the records of `list`, on one line, as `request`
// allows; `state` is set to what the write saw.
fs_status replace_records(const record_list<student10>& list, const std::filesystem::path& dir,
                          const replace_request& request, record_file_state& state,
                          file_system& fs) {
  std::uint64_t written = 0;
  auto write = buffered_writer([&list](text_buffer& out) { put_records_line(out, list); });
  fs_status replaced = file_replace(
      dir / kRecordFileName,
      [&write, &written](byte_sink& sink) {
        counting_sink counted(sink);
        bool flushed = write(counted);
        written = counted.count();
        return flushed;
      },
      request, &state.seen, fs, &state.recovered);
  if (replaced) {
    state.what =
        request.keep_from ? record_file_state::content::partly : record_file_state::content::whole;
    state.rest = request.keep_from ? written : 0;
    state.written_form = !request.keep_from;
    state.error = {};
  }
  return replaced;
}

}  // namespace

fs_status student_write(const record_list<student>& list, const std::filesystem::path& dir,
                        file_system& fs, file_recovery* recovered) {
  return file_append(dir / kRecordFileName,
                     buffered_writer([&list](text_buffer& out) { put_record_lines(out, list); }),
                     fs, recovered);
}

fs_status student_file(const record_list<student10>& list, const std::filesystem::path& dir,
                       record_file_state* state, file_system& fs) {
  record_file_state seen;
  fs_status replaced = replace_records(list, dir, {}, state ? *state : seen, fs);
  // Whatever the file held, the list is now meant to be all of it.
  if (state) state->what = record_file_state::content::whole;
  return replaced;
}

fs_status student_write_back(const record_list<student10>& list, const std::filesystem::path& dir,
                             record_file_state& state, list_edits edits, file_system& fs) {
  const std::filesystem::path path = dir / kRecordFileName;
  const bool unchanged = edits == list_edits::unchanged &&
                         state.what != record_file_state::content::unknown &&
                         state.seen.what != file_sighting::kind::none;
  // Nothing of this session's is to be saved: a file still as loaded in the written form
  // holds the list already, and one another program changed since keeps what it holds.
  if (unchanged && state.what == record_file_state::content::whole && state.written_form) return {};
  if (state.what == record_file_state::content::unknown) {
    if (!state.error.ok()) return state.error;
    return fs_error{fs_errc::unreadable, fs_call::read, path, 0};
  }
  replace_request request{state.seen, unchanged ? if_changed::write_nothing : if_changed::fail,
                          std::nullopt};
  if (state.what == record_file_state::content::partly) request.keep_from = state.rest;
  return replace_records(list, dir, request, state, fs);
}
