// Record entry: a batch of records typed one field at a time.
#include <new>

#include "console/operations.h"
#include "console/texts.h"

namespace {

// Reads records into `list` until the operator or the input ends the batch.
template <class Record>
void read_batch(console& io, record_list<Record>& list) {
  for (;;) {
    Record record;
    if (!io.ask(texts::kAskNo, record.no)) return;
    bool complete = io.ask(texts::kAskClass, record.classno) &&
                    io.ask(texts::kAskName, record.name) &&
                    io.ask(texts::kAskOnTime, record.on_hour, record.on_minute) &&
                    io.ask(texts::kAskOffTime, record.off_hour, record.off_minute);
    if (!complete) {
      // The operator was typing it.
      if (io.interrupted()) io.report_record_dropped();
      return;
    }
    list.append(record);
    // Any answer but 0 goes on.
    int32_t go_on = 0;
    if (!io.ask(texts::kAskGoOn, go_on) || go_on == 0) return;
  }
}

}  // namespace

template <class Record>
entered_batch<Record> create_student(console& io) {
  entered_batch<Record> batch;
  try {
    read_batch(io, batch.records);
  } catch (const std::bad_alloc&) {
    // The list's growth or a typed text's conversion: the records linked so far are
    // whole, and the record being typed is dropped.
    io.release_reserve();
    batch.out_of_memory = true;
  }
  return batch;
}

template entered_batch<student> create_student(console&);
template entered_batch<student10> create_student(console&);
