// Uninitialised memory for the record list's blocks of records.
//
// A list of a million records fills some seventy megabytes. Left to first touch, every
// page of it is a page fault of its own: tens of thousands of faults, a good part of the
// time of loading. So a new block asks the system to put in all of its pages in one call,
// which does the same work at a fraction of the cost; a system without such a call puts
// them in one fault at a time. Either way the whole block becomes resident, so blocks stay
// small enough (see record_list) for the unused rest of the newest one not to matter.
//
// A block of a large page's size or more starts on a large page's boundary, so that the
// system may back it with large pages where it offers them: a two-megabyte page is one
// fault and one mapping instead of 512. Measured loading a million records ("3 N 0"):
// 23 % less time, minor page faults from 17,800 to 800. How each platform puts the
// pages in is in block_memory_<platform>.cc.
//
// Fresh pages cost the system their zeroing (in a virtual machine, also the host's putting
// them in): a tenth of the time of loading a million records. A list that grows into
// large-page blocks has the pages of its next block put in ahead, by a page_populator on
// a thread of its own, while it fills the block before (see record_list).
#ifndef RECORDS_BLOCK_MEMORY_H_
#define RECORDS_BLOCK_MEMORY_H_

#include <cstddef>
#include <memory>
#include <new>
#include <optional>

// Asks the system to make the pages of `bytes` bytes at `data` resident and writable now,
// in large pages where whole ones fit and the system offers them; only the whole pages
// inside them are concerned. A request refused changes nothing.
void memory_populate(void* data, std::size_t bytes);

// The size of a large page, and the alignment of a block of at least that size.
inline constexpr std::size_t kLargePage = std::size_t{1} << 21;

// Puts in the pages of one request after the other, as memory_populate does, on a thread
// of its own that takes no signals; the thread is started by the first request and ends
// with the populator, which waits for the request at hand. Where no thread can be started,
// or the platform has none to spare, a request is refused and the caller lets its pages
// come at first touch.
class page_populator {
 public:
  page_populator();
  ~page_populator();
  page_populator(page_populator&&) noexcept;
  page_populator& operator=(page_populator&&) noexcept;

  // Hands the pages of `bytes` bytes at `data` to the thread and returns; false, at once,
  // when it is refused. The memory must stay allocated until wait() returns.
  bool populate(void* data, std::size_t bytes);
  // Returns when the last request is done.
  void wait();

 private:
  struct worker;
  std::unique_ptr<worker> worker_;
};

class memory_block {
 public:
  // A block whose pages are put in now.
  explicit memory_block(std::size_t bytes)
      : data_(allocate(bytes), release{alignment(bytes)}) {
    memory_populate(data_.get(), bytes);
  }

  // A block whose pages `populator` puts in, if it takes them; nothing when memory is
  // short, so that a block asked for ahead makes no one run out of memory.
  static std::optional<memory_block> ahead(std::size_t bytes, page_populator& populator) {
    memory_block block(bytes, populator);
    if (!block.data_) return std::nullopt;
    return block;
  }

  void* data() const { return data_.get(); }

 private:
  memory_block(std::size_t bytes, page_populator& populator)
      : data_(static_cast<std::byte*>(::operator new(bytes, alignment(bytes), std::nothrow)),
              release{alignment(bytes)}) {
    if (data_ && !populator.populate(data_.get(), bytes)) memory_populate(data_.get(), bytes);
  }

  static std::align_val_t alignment(std::size_t bytes) {
    return std::align_val_t{bytes >= kLargePage ? kLargePage : alignof(std::max_align_t)};
  }
  static std::byte* allocate(std::size_t bytes) {
    return static_cast<std::byte*>(::operator new(bytes, alignment(bytes)));
  }
  struct release {
    std::align_val_t alignment;
    void operator()(std::byte* data) const { ::operator delete(data, alignment); }
  };
  std::unique_ptr<std::byte, release> data_;
};

#endif  // RECORDS_BLOCK_MEMORY_H_
