// Putting in a block's pages on POSIX: madvise(MADV_POPULATE_WRITE), Linux 5.14 on, after
// madvise(MADV_HUGEPAGE) over the whole large pages of the block. An older kernel refuses
// the advice, and a system without it takes none.
#include "records/block_memory.h"

#include <cstdint>

#include <sys/mman.h>
#if defined(__linux__) && !defined(MADV_POPULATE_WRITE)
#include <linux/mman.h>  // the kernel's headers where the C library's are older
#endif

void memory_populate([[maybe_unused]] void* data, [[maybe_unused]] std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  constexpr std::uintptr_t kPage = 4096;
  auto first = (reinterpret_cast<std::uintptr_t>(data) + kPage - 1) & ~(kPage - 1);
  auto last = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(kPage - 1);
  if (first >= last) return;
#ifdef MADV_HUGEPAGE
  // The whole large pages inside, for the kernel's transparent huge pages.
  auto large_first = (first + kLargePage - 1) & ~(kLargePage - 1);
  auto large_last = last & ~(kLargePage - 1);
  if (large_first < large_last) {
    (void)::madvise(reinterpret_cast<void*>(large_first), large_last - large_first, MADV_HUGEPAGE);
  }
#endif
  (void)::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#endif
}
