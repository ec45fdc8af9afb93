// Making a block's pages resident on POSIX: madvise(MADV_POPULATE_WRITE), Linux 5.14 on.
// An older kernel refuses the advice, and a system without it takes none. A block made
// ahead has a POSIX thread of its own.
#include "records/block_memory.h"

#include <cstdint>
#include <new>

#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#if defined(__linux__) && !defined(MADV_POPULATE_WRITE)
#include <linux/mman.h>  // the kernel's headers where the C library's are older
#endif

void memory_populate([[maybe_unused]] void* data, [[maybe_unused]] std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  constexpr std::uintptr_t kPage = 4096;
  auto first = (reinterpret_cast<std::uintptr_t>(data) + kPage - 1) & ~(kPage - 1);
  auto last = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(kPage - 1);
  if (first < last) {
    (void)::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
  }
#endif
}

// The block and the thread that makes it resident. A job whose thread runs goes only
// through take(), which joins the thread first; the destructor, start and move
// assignment call take().
struct memory_block_ahead::job {
  std::unique_ptr<std::byte[]> block;
  std::size_t bytes = 0;
  pthread_t thread{};

  static void* run(void* self) {
    auto& j = *static_cast<job*>(self);
    memory_populate(j.block.get(), j.bytes);
    return nullptr;
  }

  // Starts the thread with every signal blocked, so that a signal meant for the program
  // (a hang-up that ends a blocked read, a termination held off while a file is written)
  // reaches its main thread; and with a small stack, which madvise is all it needs.
  bool start() {
    pthread_attr_t attributes;
    if (::pthread_attr_init(&attributes) != 0) return false;
    (void)::pthread_attr_setstacksize(&attributes, std::size_t{64} << 10);
    sigset_t all, old;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &old);
    const bool started = ::pthread_create(&thread, &attributes, &job::run, this) == 0;
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    ::pthread_attr_destroy(&attributes);
    return started;
  }
};

memory_block_ahead::memory_block_ahead() = default;
memory_block_ahead::~memory_block_ahead() { take(); }
memory_block_ahead::memory_block_ahead(memory_block_ahead&&) noexcept = default;
memory_block_ahead& memory_block_ahead::operator=(memory_block_ahead&& other) noexcept {
  take();
  job_ = std::move(other.job_);
  return *this;
}

void memory_block_ahead::start(std::size_t bytes) {
  take();
  std::unique_ptr<job> started;
  try {
    started = std::make_unique<job>();
    started->block = std::make_unique_for_overwrite<std::byte[]>(bytes);
  } catch (const std::bad_alloc&) {
    return;
  }
  started->bytes = bytes;
  if (started->start()) job_ = std::move(started);
}

std::unique_ptr<std::byte[]> memory_block_ahead::take() {
  if (!job_) return nullptr;
  ::pthread_join(job_->thread, nullptr);
  std::unique_ptr<job> done = std::move(job_);
  return std::move(done->block);
}
