// Sessions of the 3.0 and 2.0 programs that use only entry, settlement, the three look-ups
// and adding: both programs must hold them byte for byte. The records live in memory; the
// file is only appended to by each entry and never read.
#include "dialogue_case.h"
#include "periods.h"
#include "screen.h"

namespace dialogue {

namespace {

// Supplies the sessions that two programs must answer identically, with the program passed in as a
// parameter. A fixed table covers normal use, refused input, end of input, name cutting and file
// failures; two helpers build the sessions too large to write out, and in_memory_cases appends
// them to the table. This line is the earlier content of the record file in sessions that need
// one. It ends in a line break so that an appended batch starts on a line of its own, and it must
// survive unchanged when nothing is entered or writing fails.
const std::string old_line = "9 9 旧 1 1 1 1\n";

// Tokens far longer than any field: a name keeps its first 19 bytes, and a refused
// number drops its whole line however long.
std::vector<dialogue_case> long_token_cases(const std::string& p) {
  // The count and character go in parentheses to get 5000 copies of the letter. Plain one-byte
  // letters keep the cut simple: exactly 19 of them remain, with no two-byte character at the edge
  // to shorten the name further.
  const std::string long_name(5000, 'N');
  // The leading x makes the first token no number, and the three 9s after the blank stand on the
  // same line. They show that the refusal drops the whole line and not just the token: a 9 left
  // over would be read as a further choice at the menu and upset the expected count of menus.
  const std::string long_junk = "x" + std::string(5000, 'y') + " 9 9 9";
  // What must remain of the long name, in the list and in the file alike. The number, class and
  // times repeat those typed in the session below, so both places have to change together. The
  // parentheses around 19 and 'N' matter here too: with braces the string would consist of two
  // characters, one with code 19 and the letter N.
  const rec kept{1, "3", std::string(19, 'N'), 8, 30, 10, 15};
  // In the first session the times and the closing 0 follow the long name on the same line. They
  // are read correctly only if the remaining 4981 bytes of the name are thrown away first;
  // otherwise those bytes would be taken for the time of logging on. The look-up of number 1 and
  // the expected file both show the 19-byte name. In the second session two refused lines and the
  // final 0 are three answers at the menu, hence menu(3).
  return {
      {"name_of_5000_bytes", p, no_file(), "1\n1 3 " + long_name + " 8 30 10 15 0\n3\n1\n0\n",
       menu() + entry_dialogue(1) + menu() + ask_by_no + kept.query() + menu() + closing, 0,
       file(lines_file({kept}))},
      {"refused_number_of_5000_bytes", p, no_file(), long_junk + "\n" + long_junk + "\n0\n",
       menu(3) + closing, 0, no_file()},
  };
}

// A batch of many records, entered in one go and shown again in entry order.
std::vector<dialogue_case> many_records_cases(const std::string& p) {
  // The same constant sets the length of the loop and the number of question rounds expected from
  // entry_dialogue, so the size of the batch can be changed here alone.
  constexpr int kRecords = 2000;
  // Begins with choice 1, which opens the entry. Together with the 0 added after the last record
  // this makes the string one complete entry that leads back to the menu, so it can be used twice
  // in the same session.
  std::string input = "1\n";
  // Expected result of a look-up by class: the query form of every record, in the order of entry.
  std::string shown;
  // Expected file content of a single batch, kept apart from the screen text because the file
  // holds the fields in the form they are typed, without labels.
  std::string stored;
  // Counts from 1 through 2000, both included. Input, screen text and file text grow in the same
  // pass, which keeps the three in the same order.
  for (int i = 1; i <= kRecords; ++i) {
    // Every record gets class 3, so one look-up by class returns the whole batch, while number and
    // name differ from record to record and reveal a lost, repeated or misplaced one. The
    // remainders keep hours within 0 to 23 and minutes within 0 to 59. Record 1 runs from 1:1 to
    // 2:7, record 2000 from 8:20 to 9:20. Record 23 runs from 23:23 to 0:41, which does no harm
    // because this session settles nothing. The names stay far below 19 bytes, so none is cut.
    const rec r{i, "3", "名" + std::to_string(i), i % 24, i % 60, (i + 1) % 24, (i * 7) % 60};
    // After each record the program asks whether to go on. The answer is 1 up to record 1999 and 0
    // after record 2000; a 1 at the end would make the following menu choice count as a student
    // number.
    input += r.typed() + (i < kRecords ? "\n1\n" : "\n0\n");
    // No line break is added, unlike for the file text below, because the query form already ends
    // its own line.
    shown += r.query();
    // A stored line is the typed form and a line break, so the file content can be built without
    // reading anything back from the program.
    stored += r.typed() + "\n";
  }
  // Runs the same entry twice, with choice 4 and class 3 after each. The second look-up must again
  // show 2000 records and not 4000, because a new entry replaces the list in memory. The file
  // keeps both batches, so 4000 lines are expected there, the first 2000 followed by the same
  // 2000. There is no file at the start, so nothing stands before them.
  return {
      {"batch_of_2000_records", p, no_file(), input + "4\n3\n" + input + "4\n3\n0\n",
       menu() + entry_dialogue(kRecords) + menu() + ask_by_class + shown + menu() +
           entry_dialogue(kRecords) + menu() + ask_by_class + shown + menu() + closing,
       0, file(stored + stored)},
  };
}

}  // namespace

// The program name is passed unchanged into every case, and nothing here branches on it. Input
// left over after a refusal or a cut name changes all later output, so many sessions go on with a
// look-up to prove that reading is back in step. kWaiting in place of an exit status stands for a
// program still waiting for an answer: with empty input one session expects menu and closing, and
// its waiting counterpart the menu alone. When the file cannot be written, the error follows the
// entry questions directly, and neither the confirmation nor another menu appears.
std::vector<dialogue_case> in_memory_cases(const std::string& p) {
  // Some expected values are easier to check by hand. 9:50 to 11:5 is 665 - 590 = 75 minutes,
  // priced at a tenth each, 7.500000. 23:59 to 0:0 gives -1439, as no day is added past midnight.
  // 2147483647:59 needs 128849018879 minutes, more than 32 bits hold. Digits such as 143.900009
  // come from single precision and must not be rounded off. A two-letter prefix and nine Chinese
  // characters take 20 bytes in GBK; cutting at 19 would split the last character, so eight remain
  // and the name has 18 bytes.
  std::vector<dialogue_case> cases = {
      // Leaving.
      {"leave_at_once", p, no_file(), "0\n", menu() + closing, 0, no_file()},
      {"end_of_input_at_the_menu_leaves", p, no_file(), "", menu() + closing, 0, no_file()},
      {"leaving_writes_nothing", p, file(old_line), "0\n", menu() + closing, 0, file(old_line)},

      // Entry and the record file.
      {"entry_of_one_record", p, no_file(), entry({zhang}) + "0\n",
       menu() + entry_dialogue(1) + menu() + closing, 0, file(lines_file({zhang}))},
      {"entry_with_one_answer_a_line", p, no_file(), "1\n1\n3\n张三\n8\n30\n10\n15\n0\n0\n",
       menu() + entry_dialogue(1) + menu() + closing, 0, file(lines_file({zhang}))},
      {"entry_goes_on_after_any_answer_but_0", p, no_file(),
       "1\n" + zhang.typed() + "\n2\n" + li.typed() + "\n-1\n" + wang.typed() + "\n0\n3\n2\n0\n",
       menu() + entry_dialogue(3) + menu() + ask_by_no + li.query() + menu() + closing, 0,
       file(lines_file({zhang, li, wang}))},
      {"entry_appends_to_the_file", p, file(old_line), entry({zhang, li}) + "0\n",
       menu() + entry_dialogue(2) + menu() + closing, 0, file(old_line + lines_file({zhang, li}))},
      {"records_of_the_file_are_not_loaded", p, file(lines_file({zhang})), "3\n1\n0\n",
       menu() + ask_by_no + menu() + closing, 0, file(lines_file({zhang}))},
      {"second_entry_replaces_the_list_and_appends_its_batch", p, no_file(),
       entry({zhang}) + entry({li, wang}) + "3\n1\n3\n2\n4\n3\n0\n",
       menu() + entry_dialogue(1) + menu() + entry_dialogue(2) + menu() + ask_by_no + menu() +
           ask_by_no + li.query() + menu() + ask_by_class + wang.query() + menu() + closing,
       0, file(lines_file({zhang, li, wang}))},
      {"times_are_taken_as_typed", p, no_file(),
       entry({{7, "1", "Ann", 25, 70, -3, 99}}) + "3\n7\n0\n",
       menu() + entry_dialogue(1) + menu() + ask_by_no +
           "学号：7班级：1姓名：Ann上机时间：25:70下机时间：-3:99\n" + menu() + closing,
       0, file("7 1 Ann 25 70 -3 99\n")},
      {"numbers_at_the_ends_of_32_bits", p, no_file(),
       entry({{2147483647, "-2147483648", "Max", -2147483648, 0, 2147483647, 59}}) +
           "3\n2147483647\n4\n-2147483648\n0\n",
       menu() + entry_dialogue(1) + menu() + ask_by_no +
           "学号：2147483647班级：-2147483648姓名：Max上机时间：-2147483648:0下机时间：2147483647:59\n" +
           menu() + ask_by_class +
           "学号：2147483647班级：-2147483648姓名：Max上机时间：-2147483648:0下机时间：2147483647:59\n" +
           menu() + closing,
       0, file("2147483647 -2147483648 Max -2147483648 0 2147483647 59\n")},

      // Settlement.
      {"settlement_table", p, no_file(),
       entry({{1, "3", "A", 8, 30, 10, 15},
              {2, "3", "B", 9, 50, 11, 5},
              {3, "3", "C", 0, 0, 23, 59},
              {4, "3", "D", 12, 0, 12, 0},
              {5, "3", "E", 10, 0, 9, 30},
              {6, "3", "F", 8, 0, 8, 1}}) +
           "2\n1\n2\n2\n2\n3\n2\n4\n2\n5\n2\n6\n0\n",
       menu() + entry_dialogue(6) + menu() + ask_settle + settled("105", "10.500000") + menu() +
           ask_settle + settled("75", "7.500000") + menu() + ask_settle +
           settled("1439", "143.900009") + menu() + ask_settle + settled("0", "0.000000") + menu() +
           ask_settle + settled("-30", "-3.000000") + menu() + ask_settle +
           settled("1", "0.100000") + menu() + closing,
       0,
       file("1 3 A 8 30 10 15\n2 3 B 9 50 11 5\n3 3 C 0 0 23 59\n4 3 D 12 0 12 0\n"
            "5 3 E 10 0 9 30\n6 3 F 8 0 8 1\n")},
      // The price is the single-precision product: the minutes become a float first
      // (16777217 is no float), then one rounding of the product.
      {"settlement_prices_in_single_precision", p, no_file(),
       entry({{1, "3", "G", 0, 0, 16, 41},
              {2, "3", "H", 0, 0, 1666, 39},
              {3, "3", "I", 0, 0, 279620, 17},
              {4, "3", "J", 23, 59, 0, 0}}) +
           "2\n1\n2\n2\n2\n3\n2\n4\n0\n",
       menu() + entry_dialogue(4) + menu() + ask_settle + settled("1001", "100.099998") + menu() +
           ask_settle + settled("99999", "9999.900391") + menu() + ask_settle +
           settled("16777217", "1677721.625000") + menu() + ask_settle +
           settled("-1439", "-143.900009") + menu() + closing,
       0, file("1 3 G 0 0 16 41\n2 3 H 0 0 1666 39\n3 3 I 0 0 279620 17\n4 3 J 23 59 0 0\n")},
      {"settlement_beyond_32_bit_minutes", p, no_file(),
       entry({{1, "3", "A", 0, 0, 2147483647, 59},
              {2, "3", "B", -2147483648, 0, 2147483647, 0},
              {3, "3", "C", 2147483647, 59, -2147483648, 0}}) +
           "2\n1\n2\n2\n2\n3\n0\n",
       menu() + entry_dialogue(3) + menu() + ask_settle +
           settled("128849018879", "12884901888.000000") + menu() + ask_settle +
           settled("257698037700", "25769803776.000000") + menu() + ask_settle +
           settled("-257698037759", "-25769803776.000000") + menu() + closing,
       0,
       file("1 3 A 0 0 2147483647 59\n2 3 B -2147483648 0 2147483647 0\n"
            "3 3 C 2147483647 59 -2147483648 0\n")},
      {"settlement_of_a_shared_number_in_list_order_and_again", p, no_file(),
       entry({zhang, li, zhao}) + "2\n1\n2\n1\n0\n",
       menu() + entry_dialogue(3) + menu() + ask_settle + settled("105", "10.500000") +
           settled("1439", "143.900009") + menu() + ask_settle + settled("105", "10.500000") +
           settled("1439", "143.900009") + menu() + closing,
       0, file(lines_file({zhang, li, zhao}))},
      {"settlement_without_match", p, no_file(), "2\n1\n" + entry({zhang}) + "2\n9\n0\n",
       menu() + ask_settle + menu() + entry_dialogue(1) + menu() + ask_settle + menu() + closing, 0,
       file(lines_file({zhang}))},

      // Look-ups.
      {"lookup_by_number", p, no_file(), entry({zhang, li, zhao}) + "3\n1\n3\n2\n3\n5\n0\n",
       menu() + entry_dialogue(3) + menu() + ask_by_no + zhang.query() + zhao.query() + menu() +
           ask_by_no + li.query() + menu() + ask_by_no + menu() + closing,
       0, file(lines_file({zhang, li, zhao}))},
      {"lookup_by_class", p, no_file(), entry({zhang, li, wang}) + "4\n3\n4\n4\n4\n9\n0\n",
       menu() + entry_dialogue(3) + menu() + ask_by_class + zhang.query() + wang.query() + menu() +
           ask_by_class + li.query() + menu() + ask_by_class + menu() + closing,
       0, file(lines_file({zhang, li, wang}))},
      {"lookup_by_name_whole_and_exact", p, no_file(),
       entry({zhang, li, wang, {5, "3", "Ann", 1, 2, 3, 4}}) +
           "5\n李四\n5\n张\n5\n张三丰\n5\nAnn\n5\nann\n5\nAn\n0\n",
       menu() + entry_dialogue(4) + menu() + ask_by_name + li.query() + menu() + ask_by_name +
           menu() + ask_by_name + menu() + ask_by_name +
           "学号：5班级：3姓名：Ann上机时间：1:2下机时间：3:4\n" + menu() + ask_by_name + menu() +
           ask_by_name + menu() + closing,
       0, file(lines_file({zhang, li, wang, {5, "3", "Ann", 1, 2, 3, 4}}))},
      {"operations_on_the_empty_list", p, no_file(), "2\n1\n3\n1\n4\n3\n5\n张三\n0\n",
       menu() + ask_settle + menu() + ask_by_no + menu() + ask_by_class + menu() + ask_by_name +
           menu() + closing,
       0, no_file()},

      // Adding: a new record at the end of the list, nothing printed, nothing written.
      {"add_to_the_empty_list", p, no_file(), "7\n" + wang.typed() + "\n3\n3\n0\n",
       menu(2) + ask_by_no + wang.query() + menu() + closing, 0, no_file()},
      {"add_behind_a_single_record", p, no_file(), entry({a1}) + "7\n" + a2.typed() + "\n4\n3\n0\n",
       menu() + entry_dialogue(1) + menu(2) + ask_by_class + queries({a1, a2}) + menu() + closing,
       0, file(lines_file({a1}))},
      {"add_twice_behind_the_last_record", p, no_file(),
       entry({a1, a2}) + "7\n" + a3.typed() + "\n7\n" + a4.typed() + "\n4\n3\n0\n",
       menu() + entry_dialogue(2) + menu(3) + ask_by_class + queries({a1, a2, a3, a4}) + menu() +
           closing,
       0, file(lines_file({a1, a2}))},
      {"entry_replaces_added_records", p, no_file(),
       "7\n" + a1.typed() + "\n" + entry({a2}) + "4\n3\n0\n",
       menu(2) + entry_dialogue(1) + menu() + ask_by_class + a2.query() + menu() + closing, 0,
       file(lines_file({a2}))},

      // Numbers: a token of an optional sign and digits that fits 32 bits; anything else
      // is refused, the rest of its line dropped, and the same question asked again.
      {"not_numbers_at_the_menu", p, no_file(),
       "x\n12abc\n99999999999\n2147483648\n-2147483649\n-\n+\n3.0\n0\n", menu(9) + closing, 0,
       no_file()},
      {"refused_choice_drops_the_rest_of_its_line", p, no_file(), "abc 0\n3\n1\n0\n",
       menu(2) + ask_by_no + menu() + closing, 0, no_file()},
      // Answers files written on Windows: "\r" is white space like any other.
      {"answers_with_crlf_line_ends", p, no_file(),
       "1\r\n1\r\n3\r\n张三\r\n8\r\n30\r\n10\r\n15\r\n0\r\n3\r\n1\r\n0\r\n",
       menu() + entry_dialogue(1) + menu() + ask_by_no + zhang.query() + menu() + closing, 0,
       file(lines_file({zhang}))},
      {"refused_choice_drops_the_rest_of_its_crlf_line", p, no_file(), "abc 0\r\n3\r\n1\r\n0\r\n",
       menu(2) + ask_by_no + menu() + closing, 0, no_file()},
      {"signed_numbers", p, no_file(), entry({zhang}) + "+3\n+1\n-0\n",
       menu() + entry_dialogue(1) + menu() + ask_by_no + zhang.query() + menu() + closing, 0,
       file(lines_file({zhang}))},
      {"answers_typed_ahead_on_one_line", p, no_file(), entry({zhang}) + "3 1 4 3 0\n",
       menu() + entry_dialogue(1) + menu() + ask_by_no + zhang.query() + menu() + ask_by_class +
           zhang.query() + menu() + closing,
       0, file(lines_file({zhang}))},
      {"any_white_space_separates_answers", p, no_file(),
       "1\r\n1\t3 张三\v8 30\f10\t\t15\r\n0\r\n3\r\n1\r\n0\r\n",
       menu() + entry_dialogue(1) + menu() + ask_by_no + zhang.query() + menu() + closing, 0,
       file(lines_file({zhang}))},
      {"leading_zeros_are_digits", p, no_file(), "1\n007 03 Q 08 05 09 00\n00\n3\n7\n0\n",
       menu() + entry_dialogue(1) + menu() + ask_by_no +
           "学号：7班级：3姓名：Q上机时间：8:5下机时间：9:0\n" + menu() + closing,
       0, file("7 3 Q 8 5 9 0\n")},
      {"last_answer_without_line_break", p, no_file(), entry({zhang}) + "3\n1",
       menu() + entry_dialogue(1) + menu() + ask_by_no + zhang.query() + menu() + closing, 0,
       file(lines_file({zhang}))},
      {"choices_out_of_range_are_ignored", p, no_file(), "10\n99\n-1\n2147483647\n-2147483648\n0\n",
       menu(6) + closing, 0, no_file()},
      {"not_a_number_for_the_student_number", p, no_file(),
       "1\nabc 5 6\n" + zhang.typed() + "\n0\n0\n",
       menu() + ask_no + entry_dialogue(1) + menu() + closing, 0, file(lines_file({zhang}))},
      {"not_a_number_for_the_class", p, no_file(),
       "1\n1 c3 张三 8 30 10 15\n3 张三 8 30 10 15 0\n0\n",
       menu() + ask_no + ask_class + ask_class + ask_name + ask_on + ask_off + ask_more + entered +
           menu() + closing,
       0, file(lines_file({zhang}))},
      {"not_a_number_in_the_time_of_logging_on", p, no_file(),
       "1\n1 3 张三 8 x 9\n7 30 10 15 0\n0\n",
       menu() + ask_no + ask_class + ask_name + ask_on + ask_on + ask_off + ask_more + entered +
           menu() + closing,
       0, file("1 3 张三 7 30 10 15\n")},
      {"not_a_number_in_the_time_of_logging_off", p, no_file(),
       "1\n1 3 张三 8 30\n10 1.5 16\n11 15\n0\n0\n",
       menu() + ask_no + ask_class + ask_name + ask_on + ask_off + ask_off + ask_more + entered +
           menu() + closing,
       0, file("1 3 张三 8 30 11 15\n")},
      {"not_a_number_for_going_on", p, no_file(), "1\n" + zhang.typed() + "\nnein 1\n0\n0\n",
       menu() + entry_prompts(1) + ask_more + entered + menu() + closing, 0,
       file(lines_file({zhang}))},
      {"not_numbers_in_settlement_and_lookups", p, no_file(),
       entry({zhang}) + "2\nx\n1\n3\n1x\n1\n4\n三\n3\n0\n",
       menu() + entry_dialogue(1) + menu() + ask_settle + ask_settle + settled("105", "10.500000") +
           menu() + ask_by_no + ask_by_no + zhang.query() + menu() + ask_by_class + ask_by_class +
           zhang.query() + menu() + closing,
       0, file(lines_file({zhang}))},
      {"not_a_number_in_an_added_record_rereads_all_seven", p, no_file(),
       "7\n5 x 戊 1 2 3 4\n5 3 戊 1 2 3 4\n7\n6 3\n己 1 2 x 9\n7 3 庚 1 2 3 4\n4\n3\n0\n",
       menu(3) + ask_by_class + "学号：5班级：3姓名：戊上机时间：1:2下机时间：3:4\n" +
           "学号：7班级：3姓名：庚上机时间：1:2下机时间：3:4\n" + menu() + closing,
       0, no_file()},

      // End of input inside an operation: the operation ends, completed records of an
      // entry are kept and written, and the program leaves as at choice 0.
      {"end_of_input_after_a_refused_choice", p, no_file(), "x", menu(2) + closing, 0, no_file()},
      {"end_of_input_at_going_on_keeps_the_record", p, no_file(), "1\n" + zhang.typed() + "\n",
       menu() + entry_prompts(1) + entered + closing, 0, file(lines_file({zhang}))},
      {"end_of_input_in_a_second_record_drops_only_it", p, no_file(),
       "1\n" + zhang.typed() + "\n1\n2 4 李四 9",
       menu() + entry_prompts(1) + ask_no + ask_class + ask_name + ask_on + entered + closing, 0,
       file(lines_file({zhang}))},
      {"end_of_input_in_the_first_record_enters_nothing", p, no_file(), "1\n1 3 张三 8",
       menu() + ask_no + ask_class + ask_name + ask_on + closing, 0, no_file()},
      {"end_of_input_after_a_refused_number_in_entry", p, no_file(), "1\nabc",
       menu() + ask_no + ask_no + closing, 0, no_file()},
      {"end_of_input_in_settlement", p, no_file(), entry({zhang}) + "2\n",
       menu() + entry_dialogue(1) + menu() + ask_settle + closing, 0, file(lines_file({zhang}))},
      {"end_of_input_in_lookup_by_number", p, no_file(), "3\n", menu() + ask_by_no + closing, 0,
       no_file()},
      {"end_of_input_in_lookup_by_class", p, no_file(), "4\n", menu() + ask_by_class + closing, 0,
       no_file()},
      {"end_of_input_in_lookup_by_name", p, no_file(), "5\n", menu() + ask_by_name + closing, 0,
       no_file()},
      {"end_of_input_in_an_added_record", p, no_file(), entry({a1}) + "7\n2 3 乙 1",
       menu() + entry_dialogue(1) + menu() + closing, 0, file(lines_file({a1}))},

      // Names: at most 19 bytes are kept, never half a GBK character; the rest of the
      // token is dropped, and the next answer is read as usual.
      {"name_of_25_bytes_keeps_19", p, no_file(),
       entry({{1, "3", "ABCDEFGHIJKLMNOPQRSTUVWXY", 8, 30, 10, 15}}) +
           "5\nABCDEFGHIJKLMNOPQRS\n5\nABCDEFGHIJKLMNOPQRSTUVWXY\n5\nABCDEFGHIJKLMNOPQRSZZZ\n"
           "5\nABCDEFGHIJKLMNOPQR\n0\n",
       menu() + entry_dialogue(1) + menu() + ask_by_name +
           "学号：1班级：3姓名：ABCDEFGHIJKLMNOPQRS上机时间：8:30下机时间：10:15\n" + menu() +
           ask_by_name + "学号：1班级：3姓名：ABCDEFGHIJKLMNOPQRS上机时间：8:30下机时间：10:15\n" +
           menu() + ask_by_name +
           "学号：1班级：3姓名：ABCDEFGHIJKLMNOPQRS上机时间：8:30下机时间：10:15\n" + menu() +
           ask_by_name + menu() + closing,
       0, file("1 3 ABCDEFGHIJKLMNOPQRS 8 30 10 15\n")},
      {"names_that_fit_are_kept_whole", p, no_file(),
       entry({{1, "3", "ABCDEFGHIJKLMNOPQRS", 1, 0, 2, 0},
              {2, "3", "一二三四五六七八九", 1, 0, 2, 0}}) +
           "4\n3\n5\n一二三四五六七八九\n0\n",
       menu() + entry_dialogue(2) + menu() + ask_by_class +
           "学号：1班级：3姓名：ABCDEFGHIJKLMNOPQRS上机时间：1:0下机时间：2:0\n"
           "学号：2班级：3姓名：一二三四五六七八九上机时间：1:0下机时间：2:0\n" +
           menu() + ask_by_name +
           "学号：2班级：3姓名：一二三四五六七八九上机时间：1:0下机时间：2:0\n" + menu() + closing,
       0, file("1 3 ABCDEFGHIJKLMNOPQRS 1 0 2 0\n2 3 一二三四五六七八九 1 0 2 0\n")},
      {"long_chinese_names_are_cut_between_characters", p, no_file(),
       entry({{1, "3", "一二三四五六七八九十", 1, 0, 2, 0},
              {2, "3", "A一二三四五六七八九十", 1, 0, 2, 0},
              {3, "3", "AB一二三四五六七八九", 1, 0, 2, 0}}) +
           "4\n3\n5\n一二三四五六七八九十百\n0\n",
       menu() + entry_dialogue(3) + menu() + ask_by_class +
           "学号：1班级：3姓名：一二三四五六七八九上机时间：1:0下机时间：2:0\n"
           "学号：2班级：3姓名：A一二三四五六七八九上机时间：1:0下机时间：2:0\n"
           "学号：3班级：3姓名：AB一二三四五六七八上机时间：1:0下机时间：2:0\n" +
           menu() + ask_by_name +
           "学号：1班级：3姓名：一二三四五六七八九上机时间：1:0下机时间：2:0\n" + menu() + closing,
       0,
       file("1 3 一二三四五六七八九 1 0 2 0\n2 3 A一二三四五六七八九 1 0 2 0\n"
            "3 3 AB一二三四五六七八 1 0 2 0\n")},
      // Only a byte 0x81 to 0xFE takes the next byte with it; 0x80 and 0xFF stand alone.
      {"lead_bytes_are_0x81_to_0xFE", p, no_file(),
       "1\n1 3 AAAAAAAAAAAAAAAAAA\x80"
       "BC 1 0 2 0 1\n2 3 AAAAAAAAAAAAAAAAAA\xFF"
       "BC 1 0 2 0 1\n"
       "3 3 AAAAAAAAAAAAAAAAAA\xB0"
       "C 1 0 2 0 1\n4 3 AAAAAAAAAAAAAAAAA\xFE"
       "\xFE"
       "C 1 0 2 0 0\n"
       "0\n",
       menu() + entry_dialogue(4) + menu() + closing, 0,
       file("1 3 AAAAAAAAAAAAAAAAAA\x80 1 0 2 0\n2 3 AAAAAAAAAAAAAAAAAA\xFF 1 0 2 0\n"
            "3 3 AAAAAAAAAAAAAAAAAA 1 0 2 0\n4 3 AAAAAAAAAAAAAAAAA\xFE\xFE 1 0 2 0\n")},
      {"long_added_name_is_cut", p, no_file(),
       "7\n1 3 ABCDEFGHIJKLMNOPQRSTUVWXY 1 0 2 0\n3\n1\n0\n",
       menu(2) + ask_by_no + "学号：1班级：3姓名：ABCDEFGHIJKLMNOPQRS上机时间：1:0下机时间：2:0\n" +
           menu() + closing,
       0, no_file()},

      // The record file cannot be written: "error!" and status 1, nothing else.
      {"record_file_is_a_directory", p, directory(), entry({zhang}) + "0\n",
       menu() + entry_prompts(1) + error, 1, directory()},
      {"record_file_on_a_full_disk", p, full_device(), entry({zhang}) + "0\n",
       menu() + entry_prompts(1) + error, 1, full_device()},
      {"record_file_fails_after_end_of_input", p, directory(), "1\n" + zhang.typed() + "\n",
       menu() + entry_prompts(1) + error, 1, directory()},
      // A batch that does not fit leaves no part of itself behind.
      {"record_file_fills_up_in_the_middle_of_a_batch", p, file(old_line),
       entry({zhang, li}) + "0\n", menu() + entry_prompts(2) + error, 1, file(old_line), 25},
      {"record_file_read_only", p, read_only_file(old_line), entry({zhang}) + "0\n",
       menu() + entry_prompts(1) + error, 1, file(old_line)},
      {"record_file_held_open_by_another_program", p, held_open_file(old_line),
       entry({zhang}) + "0\n", menu() + entry_prompts(1) + error, 1, file(old_line)},
      {"unwritable_record_file_untouched_without_entry", p, directory(), "3\n1\n0\n",
       menu() + ask_by_no + menu() + closing, 0, directory()},
      // A device that takes every write, linked as "student.txt": each batch is appended
      // to it and reported in the file; the link stays.
      {"entry_appends_to_a_device", p, null_device(),
       entry({zhang}) + entry({li, wang}) + "3\n2\n0\n",
       menu() + entry_dialogue(1) + menu() + entry_dialogue(2) + menu() + ask_by_no + li.query() +
           menu() + closing,
       0, null_device()},

      // Every question is on the screen before the program waits for its answer.
      {"menu_shown_before_the_choice", p, no_file(), "", menu(), kWaiting, no_file()},
      {"first_question_shown_before_its_answer", p, no_file(), "1\n", menu() + ask_no, kWaiting,
       no_file()},
      {"time_question_shown_before_its_answer", p, no_file(), "1\n1 3 张三 8 30\n",
       menu() + ask_no + ask_class + ask_name + ask_on + ask_off, kWaiting, no_file()},
      {"batch_is_in_the_file_right_after_entry", p, no_file(), entry({zhang, li}),
       menu() + entry_dialogue(2) + menu(), kWaiting, file(lines_file({zhang, li}))},
      {"settlement_question_shown_before_its_answer", p, no_file(), "2\n", menu() + ask_settle,
       kWaiting, no_file()},
  };
  // The two helpers have the same signature, so their addresses can stand in one braced list and
  // be called through a single pointer. A further helper with this signature needs only an entry
  // here. The order of the list is the order of the sessions in the result.
  for (auto* more : {&long_token_cases, &many_records_cases}) {
    // The result needs a name because the insertion below takes both ends of the range from the
    // same vector; two separate calls would give iterators of two different vectors.
    std::vector<dialogue_case> extra = more(p);
    // Appending keeps the table in front, followed by the two long-token sessions and then the
    // batch of 2000 records. The cases are copied, so nothing in the result depends on the local
    // vector, which ends with each pass.
    cases.insert(cases.end(), extra.begin(), extra.end());
  }
  // Each call builds a new vector that belongs to the caller, who may insert it into a longer list
  // or change it without affecting the sessions of the other program.
  return cases;
}

}  // namespace dialogue
