// Settlement: what a student's periods at the machine cost at 0.1 yuan a minute.
#include "console/settlement.h"
#include "console/display.h"
#include "console/operations.h"
#include "console/texts.h"

template <class Record>
void end_money(console& io, const record_list<Record>& list) {
  int32_t no = 0;
  if (!io.ask(texts::kAskNoLine, no)) return;
  for (const Record& record : list) {
    if (record.no != no) continue;
    int64_t minutes = minutes_used(record);
    put_bill_line(io.out(), minutes, price_of(minutes));
  }
}

template void end_money(console&, const record_list<student>&);
template void end_money(console&, const record_list<student10>&);
