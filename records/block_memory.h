// Uninitialised memory for the record list's blocks of records.
//
// A list of a million records fills some seventy megabytes. Left to first touch, every
// page of it is a page fault of its own: tens of thousands of faults, a good part of the
// time of loading. So a new block asks the system to put in all of its pages in one call
// (MADV_POPULATE_WRITE, Linux 5.14 on), which does the same work at a fraction of the
// cost. A system without that call refuses it, and the pages come one fault at a time.
// Either way the whole block becomes resident, so blocks stay small enough (see
// record_list) for the unused rest of the newest one not to matter.
#ifndef RECORDS_BLOCK_MEMORY_H_
#define RECORDS_BLOCK_MEMORY_H_

#include <cstddef>
#include <cstdint>
#include <memory>

#include <sys/mman.h>

// The advice's number where the C library's headers are older than the kernel.
#if defined(__linux__) && !defined(MADV_POPULATE_WRITE)
#define MADV_POPULATE_WRITE 23
#endif

class memory_block {
 public:
  explicit memory_block(std::size_t bytes)
      : data_(std::make_unique_for_overwrite<std::byte[]>(bytes)) {
#ifdef MADV_POPULATE_WRITE
    // Only whole pages can be advised: those inside the block.
    constexpr std::uintptr_t kPage = 4096;
    auto first = (reinterpret_cast<std::uintptr_t>(data_.get()) + kPage - 1) & ~(kPage - 1);
    auto last = (reinterpret_cast<std::uintptr_t>(data_.get()) + bytes) & ~(kPage - 1);
    if (first < last) (void)::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#endif
  }

  void* data() const { return data_.get(); }

 private:
  std::unique_ptr<std::byte[]> data_;
};

#endif  // RECORDS_BLOCK_MEMORY_H_
