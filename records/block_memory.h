// Uninitialised memory for the record list's blocks of records.
//
// Left to first touch, every page of a new block is a page fault of its own, a good part
// of the time of loading a long list. So a new block asks the system to make all of its
// pages resident in one call, which does the same work at less cost; a system without
// such a call takes them one fault at a time. Either way the whole block becomes
// resident, so blocks stay small enough (see record_list) for the unused rest of the
// newest one not to matter. A long list has its next block made resident ahead, on a
// thread of its own, while it fills the block before. How each platform does both is in
// block_memory_<platform>.cc.
#ifndef RECORDS_BLOCK_MEMORY_H_
#define RECORDS_BLOCK_MEMORY_H_

#include <cstddef>
#include <memory>

// Asks the system to make the pages of `bytes` bytes at `data` resident and writable now;
// only the whole pages inside them are concerned. A request refused changes nothing.
void memory_populate(void* data, std::size_t bytes);

// A block of `bytes` uninitialised bytes, resident; aligned as operator new aligns.
inline std::unique_ptr<std::byte[]> memory_block(std::size_t bytes) {
  auto block = std::make_unique_for_overwrite<std::byte[]>(bytes);
  memory_populate(block.get(), bytes);
  return block;
}

// The next block, made resident on a thread that takes no signals while the caller goes
// on. It owns the block and the thread, and lets the block go only once the thread ends.
class memory_block_ahead {
 public:
  memory_block_ahead();
  ~memory_block_ahead();
  memory_block_ahead(memory_block_ahead&&) noexcept;
  memory_block_ahead& operator=(memory_block_ahead&&) noexcept;

  // Starts on a block of `bytes` bytes, in place of any block not taken; nothing where
  // memory is short or the platform has no thread for it, so the caller makes its own.
  void start(std::size_t bytes);
  // The block started, resident, once its thread has ended; null when none was started.
  std::unique_ptr<std::byte[]> take();

 private:
  struct job;
  std::unique_ptr<job> job_;
};

#endif  // RECORDS_BLOCK_MEMORY_H_
