// Record entry: a batch of records typed one field at a time.
#include "console/operations.h"
#include "console/texts.h"

template <class Record>
record_list<Record> create_student(console& io) {
  record_list<Record> list;
  for (;;) {
    Record record;
    bool complete = io.ask(texts::kAskNo, {&record.no}) &&
                    io.ask(texts::kAskClass, {&record.classno}) &&
                    io.ask(texts::kAskName, {&record.name}) &&
                    io.ask(texts::kAskOnTime, {&record.on_hour, &record.on_minute}) &&
                    io.ask(texts::kAskOffTime, {&record.off_hour, &record.off_minute});
    if (!complete) return list;
    list.append(record);
    // Any answer but 0 goes on.
    int32_t go_on = 0;
    if (!io.ask(texts::kAskGoOn, {&go_on}) || go_on == 0) return list;
  }
}

template record_list<student> create_student(console&);
template record_list<student10> create_student(console&);
