// What the operator sees and types, written in UTF-8 so that each case reads like the
// dialogue itself; the runner turns every text into GBK before it reaches a program.
#ifndef TESTS_DIALOGUE_SCREEN_H_
#define TESTS_DIALOGUE_SCREEN_H_

#include <initializer_list>
#include <string>

#include "support/period.h"
#include "support/screen.h"

namespace dialogue {

// The menu, the messages and the prompts, and the periods of use with their lines on the
// screen and in "student.txt", as the terminal tests know them too.
using namespace support;

// The prompts of `records` whole records of an entry followed by the message that the
// batch went into the file.
std::string entry_dialogue(int records);

// Choice 1 entering these records, each typed on one line, answering 1 to go on after each
// but the last and 0 after the last.
std::string entry(std::initializer_list<rec> records);

// Lines of several records.
std::string queries(std::initializer_list<rec> records);
std::string listings(std::initializer_list<rec> records);

}  // namespace dialogue

#endif  // TESTS_DIALOGUE_SCREEN_H_
