// Putting in a block's pages on POSIX: madvise(MADV_POPULATE_WRITE), Linux 5.14 on, after
// madvise(MADV_HUGEPAGE) over the whole large pages of the block. An older kernel refuses
// the advice, and a system without it takes none. The populator's thread is a POSIX
// thread.
#include "records/block_memory.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>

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

// The populator's thread waits for a request, puts its pages in, and says so.
struct page_populator::worker {
  std::mutex mutex;
  std::condition_variable changed;
  void* data = nullptr;  // the request at hand, while busy
  std::size_t bytes = 0;
  bool busy = false;
  bool stopping = false;
  pthread_t thread{};

  static void* run(void* self) {
    auto& w = *static_cast<worker*>(self);
    std::unique_lock lock(w.mutex);
    for (;;) {
      w.changed.wait(lock, [&w] { return w.busy || w.stopping; });
      if (!w.busy) return nullptr;
      void* const data = w.data;
      const std::size_t bytes = w.bytes;
      lock.unlock();
      memory_populate(data, bytes);
      lock.lock();
      w.busy = false;
      w.changed.notify_all();
    }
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
    const bool started = ::pthread_create(&thread, &attributes, &worker::run, this) == 0;
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    ::pthread_attr_destroy(&attributes);
    return started;
  }

  void wait(std::unique_lock<std::mutex>& lock) {
    changed.wait(lock, [this] { return !busy; });
  }
};

page_populator::page_populator() = default;
page_populator::page_populator(page_populator&&) noexcept = default;
page_populator& page_populator::operator=(page_populator&& other) noexcept {
  page_populator ended(std::move(*this));  // its thread, if any, ends on leaving
  worker_ = std::move(other.worker_);
  return *this;
}

page_populator::~page_populator() {
  if (!worker_) return;
  {
    std::unique_lock lock(worker_->mutex);
    worker_->wait(lock);
    worker_->stopping = true;
    worker_->changed.notify_all();
  }
  ::pthread_join(worker_->thread, nullptr);
}

bool page_populator::populate(void* data, std::size_t bytes) {
  if (!worker_) {
    std::unique_ptr<worker> started;
    try {
      started = std::make_unique<worker>();
    } catch (const std::bad_alloc&) {
      return false;
    }
    if (!started->start()) return false;
    worker_ = std::move(started);
  }
  std::unique_lock lock(worker_->mutex);
  worker_->wait(lock);
  worker_->data = data;
  worker_->bytes = bytes;
  worker_->busy = true;
  worker_->changed.notify_all();
  return true;
}

void page_populator::wait() {
  if (!worker_) return;
  std::unique_lock lock(worker_->mutex);
  worker_->wait(lock);
}
