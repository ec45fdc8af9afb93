// Micro-benchmarks of the record file: reading one record the way the loader does, the
// whole loader on a file in the page cache, and the two writers per record.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/micro_data.h"
#include "records/record_file.h"
#include "records/record_format.h"
#include "streams/text_buffer.h"
#include "streams/token_reader.h"
#include "support/files.h"

namespace {

constexpr std::size_t kSampleRecords = 1000;

// The 1.0 file holding `count` sample records, as that program writes them.
std::string record_file_text(std::size_t count) {
  string_sink sink;
  text_buffer out(sink);
  put_records_line(out, micro::sample_list<student10>(count));
  out.flush();
  return sink.bytes();
}

// One record from memory: the tokens, numbers and text fields of the loader.
void BM_read_record(benchmark::State& state) {
  micro::repeating_source source(record_file_text(kSampleRecords));
  token_reader tokens(source);
  student10 record;
  for (auto _ : state) {
    if (!read_record(tokens, record)) state.SkipWithError("record did not fit");
    benchmark::DoNotOptimize(record);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_read_record);

// The whole loader on a file that the page cache holds: opening, reading, the list.
void BM_studebt_open(benchmark::State& state) {
  support::scratch_directory dir("lab-micro-");
  const auto count = static_cast<std::size_t>(state.range(0));
  support::write_file(dir.path() / kRecordFileName, record_file_text(count));
  for (auto _ : state) {
    record_list<student10> list = studebt_open(dir.path());
    if (list.size() != count) state.SkipWithError("the loader lost records");
    benchmark::DoNotOptimize(list);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_studebt_open)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The writers format every record and hand it to the file. "student.txt" is a link to
// /dev/null, so what is measured is the formatting and the writes, not the disk: the
// replacing writer then writes in place, without its temporary file and sync.
void link_to_null(const support::scratch_directory& dir) {
  std::filesystem::create_symlink("/dev/null", dir.path() / kRecordFileName);
}

void BM_student_write(benchmark::State& state) {
  support::scratch_directory dir("lab-micro-");
  link_to_null(dir);
  auto list = micro::sample_list<student>(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    if (!student_write(list, dir.path())) state.SkipWithError("student_write failed");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_student_write)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_student_file(benchmark::State& state) {
  support::scratch_directory dir("lab-micro-");
  link_to_null(dir);
  auto list = micro::sample_list<student10>(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    if (!student_file(list, dir.path())) state.SkipWithError("student_file failed");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_student_file)->Arg(100000)->Unit(benchmark::kMillisecond);

// The replacing writer as the program runs it: temporary file, sync, rename. Mostly the
// disk's time; shown so that the cost of the safe replacing stays in view.
void BM_student_file_synced(benchmark::State& state) {
  support::scratch_directory dir("lab-micro-");
  auto list = micro::sample_list<student10>(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    if (!student_file(list, dir.path())) state.SkipWithError("student_file failed");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_student_file_synced)
    ->Arg(0)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
