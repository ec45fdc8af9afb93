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

  // A move takes all that the list holds and leaves it empty; a swap exchanges all of it.
  record_list() = default;
  record_list(record_list&& other) noexcept : held_(std::exchange(other.held_, {})) {}
  record_list& operator=(record_list&& other) noexcept {
    record_list(std::move(other)).swap(*this);
    return *this;
  }
  record_list(const record_list&) = delete;
  record_list& operator=(const record_list&) = delete;

  void swap(record_list& other) noexcept {
    static_assert(sizeof(record_list) == sizeof(holdings), "all a list holds is in held_");
    std::swap(held_, other.held_);
  }

  bool empty() const { return held_.first == nullptr; }
  std::size_t size() const { return held_.size; }

  iterator begin() { return iterator(held_.first); }
  iterator end() { return iterator(); }
  const_iterator begin() const { return const_iterator(held_.first); }
  const_iterator end() const { return const_iterator(); }

  // Links a copy of `record` behind the last record and returns it.
  Record& append(const Record& record) {
    node* added = std::construct_at(allocate(), node{record, nullptr});
    (held_.first ? held_.last->next : held_.first) = added;
    held_.last = added;
    ++held_.size;
    return added->record;
  }

  // Unlinks and releases the first record, in list order, that `matches`; false when
  // none does.
  template <class Predicate>
  bool remove_first(Predicate matches) {
    node* before = nullptr;
    for (node* at = held_.first; at; before = at, at = at->next) {
      if (!matches(std::as_const(at->record))) continue;
      (before ? before->next : held_.first) = at->next;
      if (held_.last == at) held_.last = before;
      --held_.size;
      at->next = held_.released;
      held_.released = at;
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
    if (held_.released) {
      node* reused = held_.released;
      held_.released = reused->next;
      return reused;
    }
    if (held_.unused == held_.unused_end) {
      const std::size_t bytes = held_.blocks.empty()
                                    ? kFirstBlockBytes
                                    : std::min(2 * held_.block_bytes, kLargestBlockBytes);
      if (bytes < kLargestBlockBytes) {
        held_.blocks.push_back(memory_block(bytes));
      } else {
        std::unique_ptr<std::byte[]> block = held_.ahead.take();
        held_.blocks.push_back(block ? std::move(block) : memory_block(bytes));
        held_.ahead.start(bytes);
      }
      held_.block_bytes = bytes;
      held_.unused = reinterpret_cast<node*>(held_.blocks.back().get());
      held_.unused_end = held_.unused + bytes / sizeof(node);
    }
    return held_.unused++;
  }

  // Every node lies in one of blocks: linked from first, on released, or in the unused
  // rest; nodes need no destructor (see node), so releasing the blocks releases them all.
  // They are one member, so that moving the list takes every one of them.
  struct holdings {
    node* first = nullptr;
    node* last = nullptr;
    std::size_t size = 0;
    node* released = nullptr;  // unlinked records, linked through next
    node* unused = nullptr;    // the never used rest of the newest block
    node* unused_end = nullptr;
    std::size_t block_bytes = 0;
    std::vector<std::unique_ptr<std::byte[]>> blocks;
    memory_block_ahead ahead;  // the next block of the largest size
  };
  holdings held_;
};

#endif  // RECORDS_RECORD_LIST_H_
