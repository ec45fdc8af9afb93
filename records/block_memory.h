// Uninitialised memory for the record list's blocks of records.
//
// A list of a million records fills some seventy megabytes, and in pages of 4 KiB each
// first touch of a page is a fault of its own: tens of thousands of faults, a good part
// of the time of loading. A block of at least one huge page (2 MiB) is therefore aligned
// to huge pages and the system is asked to back it with them where it offers
// transparent huge pages; elsewhere the advice is ignored and the block is ordinary
// memory. Only the pages that are touched become resident, either way.
#ifndef RECORDS_BLOCK_MEMORY_H_
#define RECORDS_BLOCK_MEMORY_H_

#include <cstddef>
#include <new>
#include <utility>

#include <sys/mman.h>

class memory_block {
 public:
  static constexpr std::size_t kHugePage = std::size_t{2} << 20;

  memory_block() = default;
  // A block of at least one huge page takes whole huge pages.
  explicit memory_block(std::size_t bytes) {
    if (bytes >= kHugePage) {
      alignment_ = kHugePage;
      bytes = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    }
    data_ = ::operator new(bytes, std::align_val_t{alignment_});
#ifdef MADV_HUGEPAGE
    if (alignment_ == kHugePage) (void)::madvise(data_, bytes, MADV_HUGEPAGE);
#endif
  }
  memory_block(memory_block&& other) noexcept
      : alignment_(other.alignment_), data_(std::exchange(other.data_, nullptr)) {}
  memory_block& operator=(memory_block&& other) noexcept {
    std::swap(alignment_, other.alignment_);
    std::swap(data_, other.data_);
    return *this;
  }
  ~memory_block() {
    if (data_) ::operator delete(data_, std::align_val_t{alignment_});
  }

  void* data() const { return data_; }

 private:
  std::size_t alignment_ = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
  void* data_ = nullptr;
};

#endif  // RECORDS_BLOCK_MEMORY_H_
