// The console's memory reserve: an entry that runs out of memory when nothing else is left
// to allocate still saves its batch, on the memory the reserve gives back. The C++
// allocation functions of this test program draw on a budget, so that the memory runs out
// at once and wholly, which no limit on a real process makes certain: once an allocation
// has failed, only what is given back can be allocated again.
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "console/console.h"
#include "streams/byte_stream.h"
#include "support/files.h"
#include "support/screen.h"
#include "support/text.h"
#include "versions/versions.h"

namespace {

// While armed, the bytes that may still be allocated; none once an allocation failed.
std::atomic<bool> armed{false};
std::atomic<std::int64_t> budget{0};

void* allocate(std::size_t size, std::size_t alignment) {
  if (size == 0) size = 1;
  void* data = alignment > alignof(std::max_align_t)
                   ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
                   : std::malloc(size);
  if (data == nullptr || !armed) return data;
  const auto usable = static_cast<std::int64_t>(malloc_usable_size(data));
  if (budget.fetch_sub(usable) < usable) {
    budget = 0;  // the memory has run out: what is left goes to others
    std::free(data);
    return nullptr;
  }
  return data;
}

void release(void* data) {
  if (data == nullptr) return;
  if (armed) budget += static_cast<std::int64_t>(malloc_usable_size(data));
  std::free(data);
}

void* allocate_or_throw(std::size_t size, std::size_t alignment) {
  void* data = allocate(size, alignment);
  if (data == nullptr) throw std::bad_alloc();
  return data;
}

}  // namespace

void* operator new(std::size_t size) { return allocate_or_throw(size, 0); }
void* operator new[](std::size_t size) { return allocate_or_throw(size, 0); }
void* operator new(std::size_t size, std::align_val_t a) {
  return allocate_or_throw(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
  return allocate_or_throw(size, static_cast<std::size_t>(a));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size, 0); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size, 0); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return allocate(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return allocate(size, static_cast<std::size_t>(a));
}
void operator delete(void* data) noexcept { release(data); }
void operator delete[](void* data) noexcept { release(data); }
void operator delete(void* data, std::size_t) noexcept { release(data); }
void operator delete[](void* data, std::size_t) noexcept { release(data); }
void operator delete(void* data, std::align_val_t) noexcept { release(data); }
void operator delete[](void* data, std::align_val_t) noexcept { release(data); }
void operator delete(void* data, std::size_t, std::align_val_t) noexcept { release(data); }
void operator delete[](void* data, std::size_t, std::align_val_t) noexcept { release(data); }
void operator delete(void* data, const std::nothrow_t&) noexcept { release(data); }
void operator delete[](void* data, const std::nothrow_t&) noexcept { release(data); }
void operator delete(void* data, std::align_val_t, const std::nothrow_t&) noexcept {
  release(data);
}
void operator delete[](void* data, std::align_val_t, const std::nothrow_t&) noexcept {
  release(data);
}

namespace {

using support::gbk;

// Output kept in room taken before the budget, so that writing it allocates nothing.
class held_sink final : public byte_sink {
 public:
  explicit held_sink(std::size_t room) { bytes_.reserve(room); }
  bool write(std::string_view bytes) override {
    if (bytes_.capacity() - bytes_.size() < bytes.size()) return false;
    bytes_.append(bytes);
    return true;
  }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

std::string record_line(int i) {
  return std::to_string(i) + " 3 N" + std::to_string(i % 1000) + " 8 30 10 15";
}

TEST(MemoryReserve, AnEntryThatRunsOutOfAllMemorySavesItsBatch) {
  constexpr int kRecords = 300'000;  // far more than the budget holds
  std::string input = "1\n";
  for (int i = 1; i <= kRecords; ++i) input += record_line(i) + (i == kRecords ? " 0\n" : " 1\n");
  input += "0\n";
  support::scratch_directory dir("memory-reserve-");
  memory_source in(input);
  held_sink out(std::size_t{256} * kRecords);
  console io(in, out);  // its reserve is taken here, outside the budget

  budget = std::int64_t{8} << 20;
  armed = true;
  int status = -1;
  bool threw = false;
  try {
    status = ambrit30_main(io, dir.path());
  } catch (const std::bad_alloc&) {
    threw = true;  // as the program ends on it: "error!", and the batch is lost
  }
  io.flush();
  armed = false;

  ASSERT_FALSE(threw) << "memory ran out again before the batch was saved";
  EXPECT_EQ(status, 1);
  const std::string prompts = gbk(support::entry_prompts(1));
  const std::string tail =
      gbk(support::ask_no + support::ask_class + support::ask_name + support::ask_on +
          support::ask_off + support::entered + support::error);
  const std::string head = gbk(support::menu());
  const std::string& shown = out.bytes();
  ASSERT_TRUE(shown.starts_with(head) && shown.ends_with(tail))
      << "output ends with "
      << support::readable(shown.substr(shown.size() - std::min<std::size_t>(shown.size(), 200)));
  const std::size_t count = (shown.size() - head.size() - tail.size()) / prompts.size();
  ASSERT_GT(count, 0u);
  ASSERT_LT(count, static_cast<std::size_t>(kRecords)) << "the memory did not run out";
  std::string saved;
  for (int i = 1; i <= static_cast<int>(count); ++i) saved += record_line(i) + "\n";
  EXPECT_TRUE(support::read_file(dir.path() / "student.txt") == saved)
      << "student.txt does not hold the " << count << " records entered";
}

}  // namespace
