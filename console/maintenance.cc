// Record maintenance: new times, one more record, one record less. These change the list
// in memory only.
#include "console/operations.h"
#include "console/texts.h"

template <class Record>
void change_student(console& io, record_list<Record>& list) {
  int32_t no = 0;
  if (!io.ask(texts::kAskChangeNo, no)) return;
  // The search goes on after a match, so records sharing a number are each asked for in turn. If
  // the input ends between two of them, the earlier ones keep their new times.
  for (Record& record : list) {
    if (record.no != no) continue;
    if (!io.ask(texts::kAskNewTimes, record.on_hour, record.on_minute, record.off_hour,
                record.off_minute)) {
      return;
    }
    // The echo and the confirmation end no line: what follows continues it.
    for (int32_t value : {record.on_hour, record.on_minute, record.off_hour, record.off_minute}) {
      io.out().put(value);
    }
    io.print(texts::kChanged);
  }
}

template <class Record>
void add_student(console& io, record_list<Record>& list) {
  Record record;
  // The record is filled outside the list and linked only once all seven values are read, so an
  // input that ends early adds nothing.
  if (io.ask("", record.no, record.classno, record.name, record.on_hour, record.on_minute,
             record.off_hour, record.off_minute)) {
    list.append(record);
  }
}

template <class Record>
bool remove_asked_student(console& io, record_list<Record>& list) {
  int32_t no = 0;
  if (!io.ask(texts::kAskDeleteNo, no)) return false;
  // Only the first match goes: removing 7 from 7, 3, 7 leaves 3, 7. The result true means a number
  // was read, not that a record carried it.
  list.remove_first([no](const Record& record) { return record.no == no; });
  return true;
}

void delect_student(console& io, record_list<student>& list) {
  if (!remove_asked_student(io, list)) return;
  show_all(io, list);
  io.print(texts::kDeleted);
}

// The template bodies are visible only here, so another record type needs its own lines below or
// its callers will not link.
template void change_student(console&, record_list<student>&);
template void change_student(console&, record_list<student10>&);
template void add_student(console&, record_list<student>&);
template void add_student(console&, record_list<student10>&);
template bool remove_asked_student(console&, record_list<student>&);
template bool remove_asked_student(console&, record_list<student10>&);
