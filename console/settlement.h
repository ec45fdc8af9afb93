// The settlement's arithmetic: a period's minutes and their price at 0.1 yuan a minute.
// The minutes are counted in 64 bits, so no hours overflow; the price is the
// single-precision product of the minutes and the tariff.
#ifndef CONSOLE_SETTLEMENT_H_
#define CONSOLE_SETTLEMENT_H_

#include <cstdint>

inline constexpr float RATE_PER_MINUTE = 0.1f;

template <class Record>
int64_t minutes_used(const Record& record) {
  return (int64_t{record.off_hour} * 60 + record.off_minute) -
         (int64_t{record.on_hour} * 60 + record.on_minute);
}

inline float price_of(int64_t minutes) { return static_cast<float>(minutes) * RATE_PER_MINUTE; }

#endif  // CONSOLE_SETTLEMENT_H_
