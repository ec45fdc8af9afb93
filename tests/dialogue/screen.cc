/*
 * Builds the typed input and the expected text of several records by joining what each record
 * gives, in list order.
 */
#include "screen.h"

namespace dialogue {

std::string entry_dialogue(int records) { return entry_prompts(records) + entered; }

std::string entry(std::initializer_list<rec> records) {
  std::string out = "1\n";
  // Counts down to the last answer: two records give choice 1, first, 1, second, 0.
  std::size_t left = records.size();
  for (const rec& r : records) out += r.typed() + (--left > 0 ? "\n1\n" : "\n0\n");
  return out;
}

std::string queries(std::initializer_list<rec> records) {
  std::string out;
  for (const rec& r : records) out += r.query();
  return out;
}

std::string listings(std::initializer_list<rec> records) {
  std::string out;
  for (const rec& r : records) out += r.listing();
  return out;
}

}  // namespace dialogue
