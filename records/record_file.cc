// The record file's two writers: which of the format's two forms each writes
// (record_format.h, whose written_records formats the list for the writing), and through
// which of the file system's two safe ways of writing.
#include "records/record_file.h"

#include <optional>

#include "records/record_format.h"
#include "safe_file/file_append.h"
#include "safe_file/file_replace.h"

namespace {

// Replaces the file's content with the records of `list`, on one line, as `request`
// allows; `state` is set to what the write saw.
fs_status replace_records(const record_list<student10>& list, const std::filesystem::path& dir,
                          const replace_request& request, record_file_state& state,
                          file_system& fs) {
  written_records<record_list<student10>, true> bytes(list);
  fs_status replaced =
      file_replace(dir / kRecordFileName, bytes, request, &state.seen, fs, &state.recovered);
  if (replaced) {
    state.what =
        request.keep_from ? record_file_state::content::partly : record_file_state::content::whole;
    state.rest = request.keep_from ? bytes.given() : 0;
    state.written_form = !request.keep_from;
    state.error = {};
  }
  return replaced;
}

}  // namespace

fs_status student_write(const record_list<student>& list, const std::filesystem::path& dir,
                        file_system& fs, file_recovery* recovered) {
  written_records<record_list<student>, false> bytes(list);
  return file_append(dir / kRecordFileName, bytes, fs, recovered);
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
