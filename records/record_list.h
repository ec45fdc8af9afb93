// The record list: records linked one behind the other in the order in which they were
// entered or loaded. Appending links a record behind the last one, unlinking takes one out
// wherever it stands, and nothing reorders them.
//
// The records live in a pool of blocks that the list owns, so that a record costs its
// fields and one link and a list of a million records is released without recursion.
// An unlinked record is released to the pool and its place serves the next append.
// A block is raw memory until a record is appended into it; see block_memory.h.
#ifndef RECORDS_RECORD_LIST_H_
#define RECORDS_RECORD_LIST_H_

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "records/block_memory.h"

template <class Record>
class record_list {
  struct node {
    Record record;
    node* next;
  };
  // Blocks are released without running destructors.
  static_assert(std::is_trivially_destructible_v<node>);

 public:
  template <bool Const>
  class basic_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Record;
    using difference_type = std::ptrdiff_t;
    using reference = std::conditional_t<Const, const Record&, Record&>;
    using pointer = std::conditional_t<Const, const Record*, Record*>;

    basic_iterator() = default;
    reference operator*() const { return at_->record; }
    pointer operator->() const { return &at_->record; }
    basic_iterator& operator++() {
      at_ = at_->next;
      return *this;
    }
    basic_iterator operator++(int) {
      basic_iterator before = *this;
      at_ = at_->next;
      return before;
    }
    friend bool operator==(basic_iterator, basic_iterator) = default;

   private:
    friend class record_list;
    explicit basic_iterator(node* at) : at_(at) {}
    node* at_ = nullptr;
  };
  using iterator = basic_iterator<false>;
  using const_iterator = basic_iterator<true>;

  record_list() = default;
  record_list(record_list&& other) noexcept { swap(other); }
  record_list& operator=(record_list&& other) noexcept {
    record_list(std::move(other)).swap(*this);
    return *this;
  }
  record_list(const record_list&) = delete;
  record_list& operator=(const record_list&) = delete;

  void swap(record_list& other) noexcept {
    std::swap(first_, other.first_);
    std::swap(last_, other.last_);
    std::swap(size_, other.size_);
    std::swap(released_, other.released_);
    std::swap(unused_, other.unused_);
    std::swap(unused_end_, other.unused_end_);
    std::swap(block_bytes_, other.block_bytes_);
    blocks_.swap(other.blocks_);
    std::swap(ahead_, other.ahead_);
  }

  bool empty() const { return first_ == nullptr; }
  std::size_t size() const { return size_; }

  iterator begin() { return iterator(first_); }
  iterator end() { return iterator(); }
  const_iterator begin() const { return const_iterator(first_); }
  const_iterator end() const { return const_iterator(); }

  // Links a copy of `record` behind the last record and returns it.
  Record& append(const Record& record) {
    node* added = std::construct_at(allocate(), node{record, nullptr});
    (first_ ? last_->next : first_) = added;
    last_ = added;
    ++size_;
    return added->record;
  }

  // Unlinks and releases the first record, in list order, that `matches`; false when
  // none does.
  template <class Predicate>
  bool remove_first(Predicate matches) {
    node* before = nullptr;
    for (node* at = first_; at; before = at, at = at->next) {
      if (!matches(std::as_const(at->record))) continue;
      (before ? before->next : first_) = at->next;
      if (last_ == at) last_ = before;
      --size_;
      at->next = released_;
      released_ = at;
      return true;
    }
    return false;
  }

 private:
  // Block sizes double from the first up to the largest: a short list stays small, a long
  // one costs few allocations, and the newest block's unused rest is small beside it.
  // From the first largest block on, the next one is made ahead.
  static constexpr std::size_t kFirstBlockBytes = std::size_t{1} << 10;
  static constexpr std::size_t kLargestBlockBytes = std::size_t{2} << 20;
  static_assert(sizeof(node) <= kFirstBlockBytes);
  static_assert(alignof(node) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);  // as a block is aligned

  node* allocate() {
    if (released_) {
      node* reused = released_;
      released_ = reused->next;
      return reused;
    }
    if (unused_ == unused_end_) {
      const std::size_t bytes =
          blocks_.empty() ? kFirstBlockBytes : std::min(2 * block_bytes_, kLargestBlockBytes);
      if (bytes < kLargestBlockBytes) {
        blocks_.push_back(memory_block(bytes));
      } else {
        std::unique_ptr<std::byte[]> block = ahead_.take();
        blocks_.push_back(block ? std::move(block) : memory_block(bytes));
        ahead_.start(bytes);
      }
      block_bytes_ = bytes;
      unused_ = reinterpret_cast<node*>(blocks_.back().get());
      unused_end_ = unused_ + bytes / sizeof(node);
    }
    return unused_++;
  }

  // Every node lies in one of blocks_: linked from first_, on released_, or in the unused
  // rest; nodes need no destructor (see node), so releasing the blocks releases them all.
  node* first_ = nullptr;
  node* last_ = nullptr;
  std::size_t size_ = 0;
  node* released_ = nullptr;  // unlinked records, linked through next
  node* unused_ = nullptr;    // the never used rest of the newest block
  node* unused_end_ = nullptr;
  std::size_t block_bytes_ = 0;
  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  memory_block_ahead ahead_;  // the next block of the largest size
};

#endif  // RECORDS_RECORD_LIST_H_
