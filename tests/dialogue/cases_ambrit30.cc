// Sessions of the 3.0 program: the shared in-memory sessions, and those of its full
// listing, modification and deletion.
#include "dialogue_case.h"
#include "periods.h"
#include "screen.h"

namespace dialogue {

namespace {

// Pairs typed input with the exact screen output, exit status and record file expected from one
// program. Each session is one table row: the file before the run, the typed answers, the expected
// output put together from menu, question and record pieces, the status, and the file afterwards.
// The table covers listing, changing and deleting, which work on the list in memory, so the
// expected file holds just what the entry batches wrote. The sessions shared with the other
// program come from in_memory_cases and are put in front. This constant names the program for both
// groups.
const std::string p = ambrit30;

}  // namespace

// Expected output follows the input choice by choice, so an operation that prints nothing shows up
// only as one more menu: listing an empty list gives menu(2). Deletion prints the remaining list
// and its confirmation even when no record matches. With numbers 1, 2 and 1 entered, the first two
// deletions of 1 each take one record, and the third still prints the remaining record and the
// confirmation. In a change, one refused token discards all four times: after "8 0 x 30" the
// question returns, and "7 1 9 2" supplies the whole set. A change to 8:0 and 9:30 then settles as
// 90 minutes and 9.000000.
std::vector<dialogue_case> ambrit30_cases() {
  std::vector<dialogue_case> cases = {
      // Full listing.
      {"listing_of_all_records", p, no_file(), entry({zhang, li, wang}) + "9\n0\n",
       menu() + entry_dialogue(3) + menu() + listings({zhang, li, wang}) + menu() + closing, 0,
       file(lines_file({zhang, li, wang}))},
      {"listing_line_format", p, no_file(), entry({wang}) + "9\n0\n",
       menu() + entry_dialogue(1) + menu() +
           "学号：3 班级：3 姓名：王五 上机时间：8:5 下机时间：9:0\n" + menu() + closing,
       0, file(lines_file({wang}))},
      {"listing_of_the_empty_list", p, no_file(), "9\n0\n", menu(2) + closing, 0, no_file()},
      {"listing_after_a_second_entry", p, no_file(), entry({zhang, li}) + entry({wang}) + "9\n0\n",
       menu() + entry_dialogue(2) + menu() + entry_dialogue(1) + menu() + wang.listing() + menu() +
           closing,
       0, file(lines_file({zhang, li, wang}))},

      // Modification: only the four times change; echo and confirmation end no line.
      {"change_times_of_a_record", p, no_file(),
       entry({zhang, li}) + "6\n1\n8 0 9 30\n9\n2\n1\n0\n",
       menu() + entry_dialogue(2) + menu() + ask_change + ask_times + changed(8, 0, 9, 30) +
           menu() + listings({zhang.at(8, 0, 9, 30), li}) + menu() + ask_settle +
           settled("90", "9.000000") + menu() + closing,
       0, file(lines_file({zhang, li}))},
      {"change_every_record_of_the_number", p, no_file(),
       entry({zhang, li, zhao}) + "6\n1\n1 2 3 4\n5 6 7 8\n9\n0\n",
       menu() + entry_dialogue(3) + menu() + ask_change + ask_times + changed(1, 2, 3, 4) +
           ask_times + changed(5, 6, 7, 8) + menu() +
           listings({zhang.at(1, 2, 3, 4), li, zhao.at(5, 6, 7, 8)}) + menu() + closing,
       0, file(lines_file({zhang, li, zhao}))},
      {"change_without_match", p, no_file(), entry({zhang}) + "6\n7\n9\n0\n",
       menu() + entry_dialogue(1) + menu() + ask_change + menu() + zhang.listing() + menu() +
           closing,
       0, file(lines_file({zhang}))},
      {"change_on_the_empty_list", p, no_file(), "6\n1\n0\n",
       menu() + ask_change + menu() + closing, 0, no_file()},
      {"not_numbers_in_a_change_reread_all_four", p, no_file(),
       entry({zhang}) + "6\nx\n1\n8 0 x 30\n7 1 9 2\n9\n0\n",
       menu() + entry_dialogue(1) + menu() + ask_change + ask_change + ask_times + ask_times +
           changed(7, 1, 9, 2) + menu() + zhang.at(7, 1, 9, 2).listing() + menu() + closing,
       0, file(lines_file({zhang}))},
      {"end_of_input_in_the_change_number", p, no_file(), entry({zhang}) + "6\n",
       menu() + entry_dialogue(1) + menu() + ask_change + closing, 0, file(lines_file({zhang}))},
      {"end_of_input_in_the_new_times", p, no_file(), entry({zhang}) + "6\n1\n8 0",
       menu() + entry_dialogue(1) + menu() + ask_change + ask_times + closing, 0,
       file(lines_file({zhang}))},
      {"change_question_shown_before_its_answer", p, no_file(), entry({zhang}) + "6\n1\n",
       menu() + entry_dialogue(1) + menu() + ask_change + ask_times, kWaiting,
       file(lines_file({zhang}))},

      // Adding, seen in the listing.
      {"added_record_is_listed_last", p, no_file(),
       entry({zhang, li}) + "7\n" + wang.typed() + "\n9\n0\n",
       menu() + entry_dialogue(2) + menu(2) + listings({zhang, li, wang}) + menu() + closing, 0,
       file(lines_file({zhang, li}))},

      // Deletion: the first record of the number, wherever it stands, then the listing.
      {"delete_the_first_record", p, no_file(), entry({a1, a2, a3}) + "8\n1\n9\n3\n2\n0\n",
       menu() + entry_dialogue(3) + menu() + ask_delete + listings({a2, a3}) + deleted + menu() +
           listings({a2, a3}) + menu() + ask_by_no + a2.query() + menu() + closing,
       0, file(lines_file({a1, a2, a3}))},
      {"delete_a_middle_record", p, no_file(), entry({a1, a2, a3}) + "8\n2\n9\n0\n",
       menu() + entry_dialogue(3) + menu() + ask_delete + listings({a1, a3}) + deleted + menu() +
           listings({a1, a3}) + menu() + closing,
       0, file(lines_file({a1, a2, a3}))},
      {"delete_the_last_record_then_add", p, no_file(),
       entry({a1, a2, a3}) + "8\n3\n7\n" + a4.typed() + "\n9\n0\n",
       menu() + entry_dialogue(3) + menu() + ask_delete + listings({a1, a2}) + deleted + menu(2) +
           listings({a1, a2, a4}) + menu() + closing,
       0, file(lines_file({a1, a2, a3}))},
      {"delete_the_only_record_then_add", p, no_file(),
       entry({a1}) + "8\n1\n9\n7\n" + a2.typed() + "\n9\n0\n",
       menu() + entry_dialogue(1) + menu() + ask_delete + deleted + menu(3) + a2.listing() +
           menu() + closing,
       0, file(lines_file({a1}))},
      {"delete_without_match", p, no_file(), entry({a1, a2}) + "8\n9\n0\n",
       menu() + entry_dialogue(2) + menu() + ask_delete + listings({a1, a2}) + deleted + menu() +
           closing,
       0, file(lines_file({a1, a2}))},
      {"delete_on_the_empty_list", p, no_file(), "8\n1\n0\n",
       menu() + ask_delete + deleted + menu() + closing, 0, no_file()},
      {"delete_removes_one_record_a_call", p, no_file(),
       entry({zhang, li, zhao}) + "8\n1\n8\n1\n8\n1\n0\n",
       menu() + entry_dialogue(3) + menu() + ask_delete + listings({li, zhao}) + deleted + menu() +
           ask_delete + li.listing() + deleted + menu() + ask_delete + li.listing() + deleted +
           menu() + closing,
       0, file(lines_file({zhang, li, zhao}))},
      {"delete_an_added_record", p, no_file(), "7\n" + a1.typed() + "\n8\n1\n9\n0\n",
       menu(2) + ask_delete + deleted + menu(2) + closing, 0, no_file()},
      {"not_a_number_to_delete", p, no_file(), entry({a1, a2}) + "8\nx 1\n2\n0\n",
       menu() + entry_dialogue(2) + menu() + ask_delete + ask_delete + a1.listing() + deleted +
           menu() + closing,
       0, file(lines_file({a1, a2}))},
      {"end_of_input_in_deletion", p, no_file(), entry({a1}) + "8\n",
       menu() + entry_dialogue(1) + menu() + ask_delete + closing, 0, file(lines_file({a1}))},
  };
  // The shared sessions are built with this program's name, so they run against it with the same
  // expectations as for the other program. Changing an expected text there changes what both
  // programs must print.
  std::vector<dialogue_case> shared = in_memory_cases(p);
  // Inserting at the beginning puts the basic sessions ahead of those above, which already rely on
  // entry, adding, settlement and look-up. The inserted range must belong to another vector, as it
  // does here, because insert does not allow iterators into the vector it changes.
  cases.insert(cases.begin(), shared.begin(), shared.end());
  // The result holds the shared sessions first, in their own order, then the table above in its
  // written order. It is returned by value, so the caller owns it.
  return cases;
}

}  // namespace dialogue
