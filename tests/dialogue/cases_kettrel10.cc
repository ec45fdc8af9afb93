// Sessions of the 1.0 program: the class is a text, every choice 2 to 9 first reloads
// "student.txt", entry replaces the file, and leaving writes the current records back.
#include "dialogue_case.h"
#include "screen.h"

namespace dialogue {

namespace {

using namespace std::string_literals;

const rec k1{1, "c3", "张三", 8, 30, 10, 15};
const rec k2{2, "c4", "李四", 9, 50, 11, 5};
const rec k3{3, "c3", "王五", 8, 5, 9, 0};
const rec k4{4, "c5", "赵六", 0, 0, 23, 59};
const rec k5{5, "c6", "孙七", 1, 2, 3, 4};
const rec k1_again{1, "c9", "周八", 0, 0, 23, 59};  // the same number as k1

// The three records k1, k2, k3 as a file of one record a line, which the program reads,
// and as the single line that the program itself writes.
const std::string three_lines = lines_file({k1, k2, k3});
const std::string three_one_line = one_line_file({k1, k2, k3});

const std::string junk = "odd  content\n\nno records here x";

const std::string p = kettrel10;

// Sessions in which the file is first loaded by `choice` after adding k4 in memory: the
// reload loses k4 whatever the choice does.
std::vector<dialogue_case> reload_cases() {
  const std::string add_k4 = "7\n" + k4.typed() + "\n";
  struct reload {
    const char* name;
    std::string answers;  // the choice and its answers
    std::string shown;    // what the choice prints
    std::string after;    // the file after leaving with 0
  };
  const reload reloads[] = {
      {"reload_before_settlement", "2\n4\n", ask_settle, three_one_line},
      {"reload_before_lookup_by_number", "3\n4\n", ask_by_no, three_one_line},
      {"reload_before_lookup_by_class", "4\nc5\n", ask_by_class, three_one_line},
      {"reload_before_lookup_by_name", "5\n赵六\n", ask_by_name, three_one_line},
      {"reload_before_change", "6\n2\n1 1 2 2\n", ask_change + ask_times + changed(1, 1, 2, 2),
       one_line_file({k1, k2.at(1, 1, 2, 2), k3})},
      {"reload_before_add", "7\n" + k5.typed() + "\n", "", one_line_file({k1, k2, k3, k5})},
      {"reload_before_delete", "8\n1\n", ask_delete, one_line_file({k2, k3})},
      {"reload_before_listing", "9\n", queries({k1, k2, k3}), three_one_line},
  };
  std::vector<dialogue_case> cases;
  for (const reload& r : reloads) {
    cases.push_back({r.name, p, file(three_lines), add_k4 + r.answers + "0\n",
                     menu(2) + r.shown + menu() + closing, 0, file(r.after)});
  }
  return cases;
}

// Files that stop fitting the format: loading keeps the records before the first one that
// cannot be read whole.
std::vector<dialogue_case> malformed_file_cases() {
  struct malformed {
    const char* name;
    std::string content;
    std::string kept;  // the listing of what loaded
    std::string after;
  };
  // Leaving writes what loaded, then the unread rest of the file as it stood, from the
  // record that could not be read on.
  const malformed files[] = {
      {"load_stops_at_a_letter_for_a_number",
       "1 c3 张三 8 30 10 15 2 c4 李四 x 50 11 5 3 c3 王五 8 5 9 0\n", k1.query(),
       one_line_file({k1}) + "2 c4 李四 x 50 11 5 3 c3 王五 8 5 9 0\n"},
      {"load_stops_at_a_record_cut_short", "1 c3 张三 8 30 10 15\n2 c4 李四 9", k1.query(),
       one_line_file({k1}) + "2 c4 李四 9"},
      {"load_stops_at_a_number_too_large", "1 c3 张三 8 30 10 99999999999\n" + three_lines, "",
       "\n1 c3 张三 8 30 10 99999999999\n" + three_lines},
      {"load_stops_at_digits_run_into_letters", "1 c3 张三 8 30 10 15abc\n" + three_lines, "",
       "\n1 c3 张三 8 30 10 15abc\n" + three_lines},
      // A stored text the field cannot hold whole: the record is not read, and no text
      // the program did not cut itself is written back cut.
      {"load_stops_at_a_name_longer_than_19_bytes",
       "1 c3 张三 8 30 10 15 2 c4 欧阳东方明月清风长啸 9 50 11 5 3 c3 王五 8 5 9 0\n", k1.query(),
       one_line_file({k1}) + "2 c4 欧阳东方明月清风长啸 9 50 11 5 3 c3 王五 8 5 9 0\n"},
      {"load_stops_at_a_name_holding_a_nul_byte",
       "1 c3 张三 8 30 10 15 2 c4 李\0四 9 50 11 5 3 c3 王五 8 5 9 0\n"s, k1.query(),
       one_line_file({k1}) + "2 c4 李\0四 9 50 11 5 3 c3 王五 8 5 9 0\n"s},
      {"load_stops_behind_white_space_at_the_bad_record",
       "1 c3 张三 8 30 10 15 \t\n  2 c4 李四 9 50 11 x\n", k1.query(),
       one_line_file({k1}) + "2 c4 李四 9 50 11 x\n"},
      {"load_reads_any_white_space", "1\tc3 张三 8 30 10 15\r\n2 c4\n\n李四 9 50\v11 5\f",
       queries({k1, k2}), one_line_file({k1, k2})},
      {"load_of_an_empty_file", "", "", "\n"},
      {"load_of_a_file_of_white_space", " \n\t\n  ", "", "\n"},
  };
  std::vector<dialogue_case> cases;
  for (const malformed& m : files) {
    cases.push_back({m.name, p, file(m.content), "9\n0\n", menu() + m.kept + menu() + closing, 0,
                     file(m.after)});
  }
  return cases;
}

// Files that hold k1 and k4, looked at with the listing and left: one in the written
// form is left as it is, even when it may not be written; any other is written in it.
std::vector<dialogue_case> written_form_cases() {
  const std::string as_written = one_line_file({k1, k4});
  const std::string first = k1.typed();
  const std::string second = k4.typed();
  const std::string forms[][2] = {
      {"leaving_rewrites_two_spaces", first + "  " + second + "\n"},
      {"leaving_rewrites_a_leading_zero", first + " 04 c5 赵六 0 0 23 59\n"},
      {"leaving_rewrites_a_plus_sign", first + " +4 c5 赵六 0 0 23 59\n"},
      {"leaving_rewrites_minus_zero", first + " 4 c5 赵六 -0 0 23 59\n"},
      {"leaving_rewrites_cr_lf", first + " " + second + "\r\n"},
      {"leaving_rewrites_no_final_line_break", first + " " + second},
      {"leaving_rewrites_trailing_white_space", as_written + " \n"},
      {"leaving_rewrites_a_record_on_two_lines", "1 c3 张三 8 30\n10 15 " + second + "\n"},
      {"leaving_keeps_the_written_form", as_written},
  };
  std::vector<dialogue_case> cases;
  for (const auto& [name, content] : forms) {
    cases.push_back({name, p, file(content), "9\n0\n",
                     menu() + queries({k1, k4}) + menu() + closing, 0, file(as_written)});
  }
  cases.push_back({"empty_list_keeps_a_lone_line_break", p, file("\n"), "9\n0\n", menu(2) + closing,
                   0, file("\n")});
  // Nothing is written, so nothing fails; a deletion must be written.
  cases.push_back({"looking_at_a_read_only_file_as_written", p, read_only_file(as_written),
                   "9\n3\n1\n0\n",
                   menu() + queries({k1, k4}) + menu() + ask_by_no + k1.query() + menu() + closing,
                   0, file(as_written)});
  cases.push_back({"deleting_from_a_read_only_file_as_written", p, read_only_file(as_written),
                   "8\n1\n0\n", menu() + ask_delete + menu() + error, 1, file(as_written)});
  return cases;
}

}  // namespace

std::vector<dialogue_case> kettrel10_cases() {
  std::vector<dialogue_case> cases = {
      // Leaving without having loaded or entered anything leaves the file alone.
      {"leave_at_once_keeps_the_file", p, file(junk), "0\n", menu() + closing, 0, file(junk)},
      {"leave_at_once_creates_no_file", p, no_file(), "0\n", menu() + closing, 0, no_file()},
      {"end_of_input_at_once_keeps_the_file", p, file(junk), "", menu() + closing, 0, file(junk)},
      {"ignored_choices_keep_the_file", p, file(junk), "10\n-1\n99\nx\n0\n", menu(5) + closing, 0,
       file(junk)},

      // Entry replaces the file's content with the batch, on one line.
      {"entry_replaces_the_file", p, file(three_lines), entry({k4, k5}) + "0\n",
       menu() + entry_dialogue(2) + menu() + closing, 0, file(one_line_file({k4, k5}))},
      {"entry_writes_the_file_at_once", p, file(three_lines), entry({k4, k5}),
       menu() + entry_dialogue(2) + menu(), kWaiting, file(one_line_file({k4, k5}))},
      {"entry_creates_the_file", p, no_file(), entry({k1}), menu() + entry_dialogue(1) + menu(),
       kWaiting, file(one_line_file({k1}))},
      {"second_entry_replaces_the_first", p, no_file(), entry({k1}) + entry({k2, k3}) + "9\n0\n",
       menu() + entry_dialogue(1) + menu() + entry_dialogue(2) + menu() + queries({k2, k3}) +
           menu() + closing,
       0, file(one_line_file({k2, k3}))},
      {"entry_of_a_record_typed_an_answer_a_line", p, no_file(),
       "1\n1\nc3\n张三\n8\n30\n10\n15\n0\n0\n", menu() + entry_dialogue(1) + menu() + closing, 0,
       file(one_line_file({k1}))},
      // Answers files written on Windows: "\r" is white space like any other, also where a
      // refused choice drops the rest of its line.
      {"answers_with_crlf_line_ends", p, no_file(),
       "1\r\n1\r\nc3\r\n张三\r\n8\r\n30\r\n10\r\n15\r\n0\r\n5\r\n张三\r\n0\r\n",
       menu() + entry_dialogue(1) + menu() + ask_by_name + k1.query() + menu() + closing, 0,
       file(one_line_file({k1}))},
      {"refused_choice_drops_the_rest_of_its_crlf_line", p, file(three_lines),
       "abc 0\r\n3\r\n2\r\n0\r\n", menu(2) + ask_by_no + k2.query() + menu() + closing, 0,
       file(three_one_line)},

      // Loading and the 1.0 display line.
      {"listing_of_the_file", p, file(three_one_line), "9\n0\n",
       menu() + queries({k1, k2, k3}) + menu() + closing, 0, file(three_one_line)},
      {"listing_line_format", p, file("3 c3 王五 8 5 9 0\n"), "9\n0\n",
       menu() + "学号：3班级：c3姓名：王五上机时间：8:5下机时间：9:0\n" + menu() + closing, 0,
       file("3 c3 王五 8 5 9 0\n")},
      {"leaving_after_a_lookup_rewrites_the_file", p, file(three_lines), "3\n2\n0\n",
       menu() + ask_by_no + k2.query() + menu() + closing, 0, file(three_one_line)},
      {"end_of_input_after_a_lookup_rewrites_the_file", p, file(three_lines), "9\n",
       menu() + queries({k1, k2, k3}) + menu() + closing, 0, file(three_one_line)},
      {"loading_does_not_write", p, file(three_lines), "3\n", menu() + ask_by_no, kWaiting,
       file(three_lines)},
      {"loads_a_file_of_the_3_0_program", p, file("1 3 张三 8 30 10 15\n2 4 李四 9 50 11 5\n"),
       "4\n3\n9\n0\n",
       menu() + ask_by_class + "学号：1班级：3姓名：张三上机时间：8:30下机时间：10:15\n" + menu() +
           "学号：1班级：3姓名：张三上机时间：8:30下机时间：10:15\n"
           "学号：2班级：4姓名：李四上机时间：9:50下机时间：11:5\n" +
           menu() + closing,
       0, file("1 3 张三 8 30 10 15 2 4 李四 9 50 11 5\n")},
      {"operations_on_a_missing_file", p, no_file(), "2\n1\n3\n1\n4\nc3\n5\n张三\n6\n1\n9\n0\n",
       menu() + ask_settle + menu() + ask_by_no + menu() + ask_by_class + menu() + ask_by_name +
           menu() + ask_change + menu(2) + closing,
       0, file("\n")},

      // Look-ups and settlement over the loaded records.
      {"class_is_matched_as_text", p, file(three_one_line), "4\nc3\n4\nC3\n4\n3\n4\nc\n0\n",
       menu() + ask_by_class + queries({k1, k3}) + menu() + ask_by_class + menu() + ask_by_class +
           menu() + ask_by_class + menu() + closing,
       0, file(three_one_line)},
      {"lookup_by_number_and_name", p, file(one_line_file({k1, k2, k1_again})),
       "3\n1\n3\n7\n5\n李四\n5\n李\n0\n",
       menu() + ask_by_no + queries({k1, k1_again}) + menu() + ask_by_no + menu() + ask_by_name +
           k2.query() + menu() + ask_by_name + menu() + closing,
       0, file(one_line_file({k1, k2, k1_again}))},
      {"settlement_of_loaded_records", p,
       file(one_line_file({k1, k2, k1_again, {6, "c1", "A", 0, 0, 2147483647, 59}})),
       "2\n1\n2\n2\n2\n6\n0\n",
       menu() + ask_settle + settled("105", "10.500000") + settled("1439", "143.900009") + menu() +
           ask_settle + settled("75", "7.500000") + menu() + ask_settle +
           settled("128849018879", "12884901888.000000") + menu() + closing,
       0, file(one_line_file({k1, k2, k1_again, {6, "c1", "A", 0, 0, 2147483647, 59}}))},

      // Changes reach the file only by leaving straight after them.
      {"change_saved_by_leaving", p, file(three_lines), "6\n1\n0 0 1 0\n0\n",
       menu() + ask_change + ask_times + changed(0, 0, 1, 0) + menu() + closing, 0,
       file(one_line_file({k1.at(0, 0, 1, 0), k2, k3}))},
      {"change_of_every_record_of_the_number", p, file(one_line_file({k1, k2, k1_again})),
       "6\n1\n1 2 3 4\n5 6 7 8\n0\n",
       menu() + ask_change + ask_times + changed(1, 2, 3, 4) + ask_times + changed(5, 6, 7, 8) +
           menu() + closing,
       0, file(one_line_file({k1.at(1, 2, 3, 4), k2, k1_again.at(5, 6, 7, 8)}))},
      {"change_lost_by_a_lookup", p, file(three_lines), "6\n1\n0 0 1 0\n3\n1\n0\n",
       menu() + ask_change + ask_times + changed(0, 0, 1, 0) + menu() + ask_by_no + k1.query() +
           menu() + closing,
       0, file(three_one_line)},
      {"add_saved_by_leaving", p, file(three_lines), "7\n" + k4.typed() + "\n0\n",
       menu(2) + closing, 0, file(one_line_file({k1, k2, k3, k4}))},
      {"add_to_a_missing_file", p, no_file(), "7\n" + k4.typed() + "\n0\n", menu(2) + closing, 0,
       file(one_line_file({k4}))},
      {"add_behind_a_single_record", p, file(one_line_file({k1})), "7\n" + k4.typed() + "\n0\n",
       menu(2) + closing, 0, file(one_line_file({k1, k4}))},
      {"delete_the_first_record", p, file(three_lines), "8\n1\n0\n",
       menu() + ask_delete + menu() + closing, 0, file(one_line_file({k2, k3}))},
      {"delete_a_middle_record", p, file(three_lines), "8\n2\n0\n",
       menu() + ask_delete + menu() + closing, 0, file(one_line_file({k1, k3}))},
      {"delete_the_last_record", p, file(three_lines), "8\n3\n0\n",
       menu() + ask_delete + menu() + closing, 0, file(one_line_file({k1, k2}))},
      {"delete_the_only_record", p, file(one_line_file({k1})), "8\n1\n0\n",
       menu() + ask_delete + menu() + closing, 0, file("\n")},
      {"delete_without_match", p, file(three_lines), "8\n9\n0\n",
       menu() + ask_delete + menu() + closing, 0, file(three_one_line)},
      {"delete_only_the_first_of_a_number", p, file(one_line_file({k1, k2, k1_again})), "8\n1\n0\n",
       menu() + ask_delete + menu() + closing, 0, file(one_line_file({k2, k1_again}))},
      {"delete_on_a_missing_file", p, no_file(), "8\n1\n0\n",
       menu() + ask_delete + menu() + closing, 0, file("\n")},
      {"delete_lost_by_a_listing", p, file(three_lines), "8\n1\n9\n0\n",
       menu() + ask_delete + menu() + queries({k1, k2, k3}) + menu() + closing, 0,
       file(three_one_line)},

      // Numbers refused inside groups.
      {"not_numbers_in_entry", p, no_file(), "1\nx\n1 c3 张三 8 y 9\n8 30 10 15 0\n0\n",
       menu() + ask_no + ask_no + ask_class + ask_name + ask_on + ask_on + ask_off + ask_more +
           entered + menu() + closing,
       0, file(one_line_file({k1}))},
      {"not_a_number_in_an_added_record_rereads_all_seven", p, file(three_lines),
       "7\n4 c5 赵六 0 0 23 z\n" + k5.typed() + "\n0\n", menu(2) + closing, 0,
       file(one_line_file({k1, k2, k3, k5}))},
      {"not_numbers_in_a_change", p, file(three_lines), "6\nx\n1\n0 0 x 0\n0 1 2 3\n0\n",
       menu() + ask_change + ask_change + ask_times + ask_times + changed(0, 1, 2, 3) + menu() +
           closing,
       0, file(one_line_file({k1.at(0, 1, 2, 3), k2, k3}))},
      {"not_a_number_to_delete", p, file(three_lines), "8\nq 1\n2\n0\n",
       menu() + ask_delete + ask_delete + menu() + closing, 0, file(one_line_file({k1, k3}))},

      // End of input inside an operation: then the program leaves as at 0, writing the
      // current records back if it holds any.
      {"end_of_input_in_entry_keeps_completed_records", p, file(three_lines),
       "1\n" + k4.typed() + "\n1\n5 c6 孙七 1",
       menu() + entry_prompts(1) + ask_no + ask_class + ask_name + ask_on + entered + closing, 0,
       file(one_line_file({k4}))},
      {"end_of_input_in_the_first_record_writes_nothing", p, file(three_lines), "1\n4 c5 赵六",
       menu() + ask_no + ask_class + ask_name + ask_on + closing, 0, file(three_lines)},
      {"end_of_input_in_entry_keeps_the_loaded_list", p, file(three_lines), "9\n1\n4 c5",
       menu() + queries({k1, k2, k3}) + menu() + ask_no + ask_class + ask_name + closing, 0,
       file(three_one_line)},
      {"end_of_input_in_a_change", p, file(three_lines), "6\n1\n0 0",
       menu() + ask_change + ask_times + closing, 0, file(three_one_line)},
      {"end_of_input_in_an_added_record", p, file(three_lines), "7\n4 c5 赵六 0", menu() + closing,
       0, file(three_one_line)},
      {"end_of_input_in_deletion", p, file(three_lines), "8\n", menu() + ask_delete + closing, 0,
       file(three_one_line)},

      // Texts: at most 19 bytes, never half a GBK character.
      {"long_class_and_name_are_cut", p, no_file(),
       entry({{1, "cxxxxxxxxxxxxxxxxxxxxxxxx", "一二三四五六七八九十", 8, 30, 10, 15}}) +
           "4\ncxxxxxxxxxxxxxxxxxxxxxxxx\n4\ncxxxxxxxxxxxxxxxxxx\n4\ncxxxxxxxxxxxxxxxxx\n0\n",
       menu() + entry_dialogue(1) + menu() + ask_by_class +
           "学号：1班级：cxxxxxxxxxxxxxxxxxx姓名：一二三四五六七八九上机时间：8:30下机时间：10:15\n" +
           menu() + ask_by_class +
           "学号：1班级：cxxxxxxxxxxxxxxxxxx姓名：一二三四五六七八九上机时间：8:30下机时间：10:15\n" +
           menu() + ask_by_class + menu() + closing,
       0, file("1 cxxxxxxxxxxxxxxxxxx 一二三四五六七八九 8 30 10 15\n")},
      {"class_cut_between_characters", p, no_file(),
       entry({{1, "AB一二三四五六七八九", "甲", 8, 30, 10, 15}}) + "0\n",
       menu() + entry_dialogue(1) + menu() + closing, 0,
       file("1 AB一二三四五六七八 甲 8 30 10 15\n")},

      // The file cannot be written: "error!" instead of the message, the file as it was.
      {"entry_into_an_unwritable_file", p, directory(), entry({k1}) + "3\n1\n0\n",
       menu() + entry_prompts(1) + error + menu() + ask_by_no + menu() + error, 1, directory()},
      {"leaving_into_an_unwritable_file", p, directory(), "9\n0\n", menu(2) + error, 1,
       directory()},
      {"leave_at_once_with_an_unwritable_file", p, directory(), "0\n", menu() + closing, 0,
       directory()},
      {"end_of_input_in_entry_into_an_unwritable_file", p, directory(), "1\n" + k1.typed() + "\n",
       menu() + entry_prompts(1) + error + error, 1, directory()},
      {"entry_error_then_waiting_at_the_menu", p, directory(), entry({k1}),
       menu() + entry_prompts(1) + error + menu(), kWaiting, directory()},
      {"entry_into_a_read_only_file", p, read_only_file(three_lines), entry({k4}) + "9\n0\n",
       menu() + entry_prompts(1) + error + menu() + queries({k1, k2, k3}) + menu() + error, 1,
       file(three_lines)},
      // Held open sharing nothing, the file cannot be read either: the listing is empty, and
      // leaving refuses to write back what it could not read.
      {"entry_into_a_file_held_open_by_another_program", p, held_open_file(three_lines),
       entry({k4}) + "9\n0\n", menu() + entry_prompts(1) + error + menu(2) + error, 1,
       file(three_lines)},
      {"entry_into_a_read_only_directory", p, read_only_directory(three_lines),
       entry({k4}) + "9\n0\n",
       menu() + entry_prompts(1) + error + menu() + queries({k1, k2, k3}) + menu() + error, 1,
       file(three_lines)},
      {"entry_into_a_full_disk_keeps_the_file", p, file(three_lines), entry({k4}) + "0\n",
       menu() + entry_prompts(1) + error + menu() + error, 1, file(three_lines), 16},
      {"leaving_into_a_full_disk_keeps_the_file", p, file(three_lines), "6\n1\n0 0 1 0\n0\n",
       menu() + ask_change + ask_times + changed(0, 0, 1, 0) + menu() + error, 1, file(three_lines),
       30},

      // A device that takes every write, linked as "student.txt", is written in place:
      // entry and leaving succeed through the link, which stays, and a reload reads it
      // empty.
      {"entry_writes_in_place_through_a_device", p, null_device(), entry({k1, k2}) + "9\n0\n",
       menu() + entry_dialogue(2) + menu(2) + closing, 0, null_device()},
      {"leaving_saves_in_place_through_a_device", p, null_device(), "7\n" + k4.typed() + "\n0\n",
       menu(2) + closing, 0, null_device()},
      {"entry_into_a_device_then_waiting", p, null_device(), entry({k1}),
       menu() + entry_dialogue(1) + menu(), kWaiting, null_device()},
  };
  for (auto* more : {&reload_cases, &malformed_file_cases, &written_form_cases}) {
    std::vector<dialogue_case> extra = more();
    cases.insert(cases.end(), extra.begin(), extra.end());
  }
  return cases;
}

// A file of many records, loaded again for every look-up and written back on leaving:
// each reload replaces a long list.
dialogue_case kettrel10_large_file_case() {
  constexpr int kRecords = 200000;
  std::string content;
  for (int i = 1; i <= kRecords; ++i) {
    content +=
        (i > 1 ? " " : "") +
        rec{i, "c" + std::to_string(i % 50), "名", i % 24, i % 60, (i + 1) % 24, (i * 7) % 60}
            .typed();
  }
  content += "\n";
  const rec last{kRecords,           "c0", "名", kRecords % 24, kRecords % 60, (kRecords + 1) % 24,
                 (kRecords * 7) % 60};
  return {"file_of_200000_records_reloaded",
          p,
          file(content),
          "3\n-5\n3\n" + std::to_string(kRecords) + "\n3\n-5\n0\n",
          menu() + ask_by_no + menu() + ask_by_no + last.query() + menu() + ask_by_no + menu() +
              closing,
          0,
          file(content)};
}

}  // namespace dialogue
