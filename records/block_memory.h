// Uninitialised memory for the record list's blocks of records.
//
// A list of a million records fills some seventy megabytes. Left to first touch, every
// page of it is a page fault of its own: tens of thousands of faults, a good part of the
// time of loading. So a new block asks the system to put in all of its pages in one call,
// which does the same work at a fraction of the cost; a system without such a call puts
// them in one fault at a time. Either way the whole block becomes resident, so blocks stay
// small enough (see record_list) for the unused rest of the newest one not to matter. How
// each platform puts the pages in is in block_memory_<platform>.cc.
#ifndef RECORDS_BLOCK_MEMORY_H_
#define RECORDS_BLOCK_MEMORY_H_

#include <cstddef>
#include <memory>

// Asks the system to make the pages of `bytes` bytes at `data` resident and writable now;
// only the whole pages inside them are concerned. A request refused changes nothing.
void memory_populate(void* data, std::size_t bytes);

class memory_block {
 public:
  explicit memory_block(std::size_t bytes)
      : data_(std::make_unique_for_overwrite<std::byte[]>(bytes)) {
    memory_populate(data_.get(), bytes);
  }

  void* data() const { return data_.get(); }

 private:
  std::unique_ptr<std::byte[]> data_;
};

#endif  // RECORDS_BLOCK_MEMORY_H_
