// The look-ups by number, class and name, and the full listing.
#include "console/display.h"
#include "console/operations.h"
#include "console/texts.h"

namespace {

// Asks for a value of a record's field and shows the query line of every record whose
// field equals it.
template <class Record, class Value>
void select_by(console& io, const record_list<Record>& list, std::string_view prompt,
               Value Record::*field) {
  Value wanted{};
  if (!io.ask(prompt, wanted)) return;
  for (const Record& record : list) {
    if (record.*field == wanted) put_query_line(io.out(), record);
  }
}

}  // namespace

template <class Record>
void select_no(console& io, const record_list<Record>& list) {
  select_by(io, list, texts::kAskNoLine, &Record::no);
}

template <class Record>
void select_classno(console& io, const record_list<Record>& list) {
  select_by(io, list, texts::kAskClassLine, &Record::classno);
}

template <class Record>
void select_name(console& io, const record_list<Record>& list) {
  select_by(io, list, texts::kAskNameLine, &Record::name);
}

void show_all(console& io, const record_list<student>& list) {
  for (const student& record : list) put_listing_line(io.out(), record);
}

template void select_no(console&, const record_list<student>&);
template void select_no(console&, const record_list<student10>&);
template void select_classno(console&, const record_list<student>&);
template void select_classno(console&, const record_list<student10>&);
template void select_name(console&, const record_list<student>&);
template void select_name(console&, const record_list<student10>&);
