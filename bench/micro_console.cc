// Micro-benchmarks of the console: one display line, one whole listing, and asking for a
// group of answers (one number; the seven fields of a record) from piped input.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>

#include "bench/micro_data.h"
#include "console/console.h"
#include "console/display.h"
#include "console/operations.h"
#include "streams/text_buffer.h"

namespace {

constexpr std::size_t kSampleRecords = 64;

template <class Record, void (*Put)(text_buffer&, const Record&)>
void BM_display_line(benchmark::State& state) {
  micro::null_sink sink;
  text_buffer out(sink);
  auto list = micro::sample_list<Record>(kSampleRecords);
  auto at = list.begin();
  for (auto _ : state) {
    Put(out, *at);
    if (++at == list.end()) at = list.begin();
  }
  out.flush();
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(sink.written()));
}
BENCHMARK(BM_display_line<student, put_query_line<int32_t>>)->Name("BM_query_line");
BENCHMARK(BM_display_line<student10, put_query_line<text_field>>)->Name("BM_query_line_1_0");
BENCHMARK(BM_display_line<student, put_listing_line>)->Name("BM_listing_line");

// The full listing of the 3.0 program (choice 9) into a console whose output is dropped.
void BM_show_all(benchmark::State& state) {
  micro::null_sink sink;
  memory_source no_input("");
  console io(no_input, sink);
  auto list = micro::sample_list<student>(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    show_all(io, list);
    io.flush();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(static_cast<int64_t>(sink.written()));
}
BENCHMARK(BM_show_all)->Arg(100000)->Unit(benchmark::kMillisecond);

// ask() on piped answers, as an entry batch arrives: the prompt, the tokens, the fields.
void BM_ask_number(benchmark::State& state) {
  micro::repeating_source answers("20236357\n");
  micro::null_sink sink;
  console io(answers, sink);
  int32_t no = 0;
  for (auto _ : state) {
    if (!io.ask("prompt", no)) state.SkipWithError("input ended");
    benchmark::DoNotOptimize(no);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ask_number);

void BM_ask_record(benchmark::State& state) {
  micro::repeating_source answers("20236357 202007 \xBA\xAD\xCF\xBC 10 0 14 11\n");
  micro::null_sink sink;
  console io(answers, sink);
  student record;
  for (auto _ : state) {
    if (!io.ask("", record.no, record.classno, record.name, record.on_hour, record.on_minute,
                record.off_hour, record.off_minute)) {
      state.SkipWithError("input ended");
    }
    benchmark::DoNotOptimize(record);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ask_record);

// A whole entry batch (choice 1 of the 3.0 program) read from piped answers: five
// prompts and the go-on question per record, the records appended to the new list.
std::string entry_answers(std::size_t count) {
  string_sink sink;
  text_buffer out(sink);
  for (std::size_t i = 0; i < count; ++i) {
    student record = micro::sample_record<student>(i);
    for (int32_t value : {record.no, record.classno}) {
      out.put(value);
      out.put('\n');
    }
    out.put(record.name.view());
    out.put('\n');
    for (auto [hour, minute] : {std::pair{record.on_hour, record.on_minute},
                                std::pair{record.off_hour, record.off_minute}}) {
      out.put(hour);
      out.put(' ');
      out.put(minute);
      out.put('\n');
    }
    out.put(i + 1 == count ? "0\n" : "1\n");
  }
  out.flush();
  return sink.bytes();
}

void BM_create_student(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const std::string answers = entry_answers(count);
  for (auto _ : state) {
    memory_source in(answers);
    micro::null_sink sink;
    console io(in, sink);
    record_list<student> batch = create_student<student>(io).records;
    if (batch.size() != count) state.SkipWithError("the entry lost records");
    benchmark::DoNotOptimize(batch);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_create_student)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
