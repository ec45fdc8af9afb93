// The record file "student.txt" in a given directory (the programs use the current one).
//
// Format: plain text, no header or count. Records follow one another, each as seven
// white-space separated fields: no, class, name, on_hour, on_minute, off_hour,
// off_minute. Numbers are decimal with a minus sign when negative; the class is a number
// (2.0 and 3.0) or a text (1.0); texts hold no white space and stand unquoted.
//   2.0 and 3.0 append one record per line:   "7 3 Li 8 30 10 15\n"
//   1.0 writes all records on one line, separated by one space, then one "\n":
//                                              "7 c3 Li 8 30 10 15 8 c3 Wu 9 0 9 5\n"
// The reader takes any white space between fields, so it also loads the 3.0 form.
//
// Each routine opens the file, does its whole work and closes it again; they report
// failure as a value that says why, and leave what the operator sees to the caller. They
// work on the file system they are given (the system's own unless a test hands in one).
// The format is defined for the writers and the loader alike in record_format.h; how the
// file is appended to and replaced without loss is in file_append.h and file_replace.h.
#ifndef RECORDS_RECORD_FILE_H_
#define RECORDS_RECORD_FILE_H_

#include <cstdint>
#include <filesystem>

#include "records/record_list.h"
#include "records/student.h"
#include "safe_file/file_identity.h"
#include "safe_file/file_recovery.h"
#include "safe_file/file_system.h"
#include "streams/token_reader.h"

inline constexpr const char kRecordFileName[] = "student.txt";

// Appends the records of `list`, one per line (2.0 and 3.0). Fails when the file cannot
// be opened, written or closed; a batch that could not be written whole is cut off again,
// so the file keeps its old content, and one that a kill or a power cut stopped is cut off
// by the next program to open the file (file_append.h). `recovered`, when given, is set
// to what was undone first of an append that another program left cut short.
fs_status student_write(const record_list<student>& list, const std::filesystem::path& dir,
                        file_system& fs = system_files(), file_recovery* recovered = nullptr);

// What the 1.0 program knows of the file, as its last load or write left it: how much of
// the content its list holds, and the file as it then was. The write-back goes by it.
struct record_file_state {
  enum class content {
    whole,    // the list holds all of it (a missing file is empty)
    partly,   // loading stopped at a record it could not read, which begins at `rest`
    unknown,  // the file could not be read, or not to its end
  };
  content what = content::whole;
  std::uint64_t rest = 0;
  file_sighting seen;  // none before the first load or write
  // The file holds exactly the bytes that writing the list would give: the list was
  // loaded from it whole, and found in the written form byte for byte, or was just
  // written.
  bool written_form = false;
  fs_status error;  // why the content is unknown, when the file could not be read
  // What the last load or write undid of an append that another program left cut short,
  // for the program to tell; it stays until the program clears it.
  file_recovery recovered;
};

// Replaces the file's content with the records of `list` (1.0). The new content is
// written beside the file and renamed over it, so the file holds either its old or its
// new content at every moment. Fails, with the file as it was, when it exists and may
// not be written, or when the new content cannot be written whole. `state`, when given,
// is set to what the write saw (the new file once written).
fs_status student_file(const record_list<student10>& list, const std::filesystem::path& dir,
                       record_file_state* state = nullptr, file_system& fs = system_files());

// Writes the records of `list` back over the file they were loaded from, as
// student_file() does, keeping behind them the unread rest of a file only partly read.
// Fails, with the file as it was, when its content is unknown (with the error that kept
// it from being read), or when it is no longer as `state` saw it (another program
// changed, replaced, created or removed it since: fs_errc::changed); else as
// student_file(). `state` is updated as there.
//
// A list that is `unchanged` since it was loaded has nothing to save: it is not written
// when the file, looked at under the exclusive lock that the write itself takes, is no
// longer as `state` saw it (another program's records stay), nor when it was in the
// written form (it holds those bytes already, or another program's since). That succeeds
// and writes nothing. Only an unchanged list whose file could not be read fails, as
// above, and one whose rewriting in the written form fails.
enum class list_edits { unchanged, changed };
fs_status student_write_back(const record_list<student10>& list, const std::filesystem::path& dir,
                             record_file_state& state, list_edits edits = list_edits::changed,
                             file_system& fs = system_files());

// Reads the next record of the 1.0 form from `tokens` into `record`: the loader's work
// for one record. False when the input ends or a field does not fit, and then `record`
// holds no meaningful value. `written`, when given, is set to whether the record's bytes
// were those that writing it gives, with one white-space byte behind them; the record
// must then start at the reader's next byte (next_offset() passes the space before it).
bool read_record(token_reader& tokens, student10& record, bool* written = nullptr);

// read_record() without its fast way for records in the written form
// (written_record_scanner.h): every field token by token, as the format's rules read any
// bytes. The fast way gives the same record wherever it takes one.
bool read_record_by_tokens(token_reader& tokens, student10& record);

// Loads the records of the file (1.0), and says how much of it they are. A missing or
// unreadable file gives an empty list; loading stops at the first record that cannot be
// read whole, and that record and the rest of the file are not in the list. Loading
// takes the shared lock on the file, so it never sees half of another program's write.
struct loaded_records {
  record_list<student10> list;
  record_file_state file;
};
loaded_records student_load(const std::filesystem::path& dir, file_system& fs = system_files());

// The records alone, as student_load() gives them.
record_list<student10> studebt_open(const std::filesystem::path& dir,
                                    file_system& fs = system_files());

#endif  // RECORDS_RECORD_FILE_H_
