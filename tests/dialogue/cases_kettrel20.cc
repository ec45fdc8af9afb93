// Sessions of the 2.0 program: the shared in-memory sessions, its idle choices 6 and 9,
// and its deletion, which shows no listing.
#include "dialogue_case.h"
#include "periods.h"
#include "screen.h"

namespace dialogue {

namespace {

// Passed by each row of the table below and to the builder of the shared sessions, so changing it
// moves the whole set to another program. The unnamed namespace keeps it apart from the constant
// of the same name in the 1.0 cases.
const std::string p = kettrel20;

}  // namespace

// Puts the shared sessions first and this program's own after them. In its own cases a deletion
// changes only the list in memory: after a1, a2, a3 are entered and number 1 is deleted, the
// look-up shows a2 and a3, yet the file expected at the end still holds all three.
std::vector<dialogue_case> kettrel20_cases() {
  // A row gives name, program, file before, answers, expected output, exit status and file after.
  // The menu count shows what was read: "6\n9\n0\n" needs menu(3), one at the start and one after
  // each idle choice. In "6\n3\n1\n0\n" a choice 6 that read a number would swallow the 3, and the
  // look-up would never be asked for.
  std::vector<dialogue_case> cases = {
      // Choices 6 and 9 do nothing: the menu again at once, no answer read.
      {"choices_6_and_9_are_idle", p, no_file(), "6\n9\n0\n", menu(3) + closing, 0, no_file()},
      {"choice_6_reads_no_student_number", p, no_file(), entry({zhang}) + "6\n3\n1\n0\n",
       menu() + entry_dialogue(1) + menu(2) + ask_by_no + zhang.query() + menu() + closing, 0,
       file(lines_file({zhang}))},
      {"choice_9_lists_nothing", p, no_file(), entry({zhang}) + "9\n0\n",
       menu() + entry_dialogue(1) + menu(2) + closing, 0, file(lines_file({zhang}))},
      {"idle_choice_shows_the_menu_before_waiting", p, no_file(), "6\n", menu(2), kWaiting,
       no_file()},

      // Deletion: the first record of the number, wherever it stands, and no listing.
      {"delete_the_first_record", p, no_file(), entry({a1, a2, a3}) + "8\n1\n4\n3\n0\n",
       menu() + entry_dialogue(3) + menu() + ask_delete + deleted + menu() + ask_by_class +
           queries({a2, a3}) + menu() + closing,
       0, file(lines_file({a1, a2, a3}))},
      {"delete_a_middle_record", p, no_file(), entry({a1, a2, a3}) + "8\n2\n4\n3\n0\n",
       menu() + entry_dialogue(3) + menu() + ask_delete + deleted + menu() + ask_by_class +
           queries({a1, a3}) + menu() + closing,
       0, file(lines_file({a1, a2, a3}))},
      {"delete_the_last_record_then_add", p, no_file(),
       entry({a1, a2, a3}) + "8\n3\n7\n" + a4.typed() + "\n4\n3\n0\n",
       menu() + entry_dialogue(3) + menu() + ask_delete + deleted + menu(2) + ask_by_class +
           queries({a1, a2, a4}) + menu() + closing,
       0, file(lines_file({a1, a2, a3}))},
      {"delete_the_only_record_then_add", p, no_file(),
       entry({a1}) + "8\n1\n4\n3\n7\n" + a2.typed() + "\n4\n3\n0\n",
       menu() + entry_dialogue(1) + menu() + ask_delete + deleted + menu() + ask_by_class +
           menu(2) + ask_by_class + a2.query() + menu() + closing,
       0, file(lines_file({a1}))},
      {"delete_without_match", p, no_file(), entry({a1, a2}) + "8\n9\n4\n3\n0\n",
       menu() + entry_dialogue(2) + menu() + ask_delete + deleted + menu() + ask_by_class +
           queries({a1, a2}) + menu() + closing,
       0, file(lines_file({a1, a2}))},
      {"delete_on_the_empty_list", p, no_file(), "8\n1\n0\n",
       menu() + ask_delete + deleted + menu() + closing, 0, no_file()},
      {"delete_removes_one_record_a_call", p, no_file(),
       entry({zhang, li, zhao}) + "8\n1\n3\n1\n8\n1\n3\n1\n0\n",
       menu() + entry_dialogue(3) + menu() + ask_delete + deleted + menu() + ask_by_no +
           zhao.query() + menu() + ask_delete + deleted + menu() + ask_by_no + menu() + closing,
       0, file(lines_file({zhang, li, zhao}))},
      {"not_a_number_to_delete", p, no_file(), entry({a1, a2}) + "8\nx 1\n2\n4\n3\n0\n",
       menu() + entry_dialogue(2) + menu() + ask_delete + ask_delete + deleted + menu() +
           ask_by_class + a1.query() + menu() + closing,
       0, file(lines_file({a1, a2}))},
      {"end_of_input_in_deletion", p, no_file(), entry({a1}) + "8\n",
       menu() + entry_dialogue(1) + menu() + ask_delete + closing, 0, file(lines_file({a1}))},
  };
  // Held in a variable because both iterators of the insertion must come from one vector; two
  // separate calls would yield two unrelated ones.
  std::vector<dialogue_case> shared = in_memory_cases(p);
  // Copies the elements in and shifts the program's own cases back, with the order inside both
  // groups kept.
  cases.insert(cases.begin(), shared.begin(), shared.end());
  return cases;
}

}  // namespace dialogue
