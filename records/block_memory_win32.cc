// Making a block's pages resident on Windows: there is no call for private memory that
// does it at less cost than touching each page, so the pages come one fault at a time,
// and a block made ahead would gain nothing from a thread: none is ever started.
#include "records/block_memory.h"

void memory_populate(void*, std::size_t) {}

struct memory_block_ahead::job {};

memory_block_ahead::memory_block_ahead() = default;
memory_block_ahead::~memory_block_ahead() = default;
memory_block_ahead::memory_block_ahead(memory_block_ahead&&) noexcept = default;
memory_block_ahead& memory_block_ahead::operator=(memory_block_ahead&&) noexcept = default;
void memory_block_ahead::start(std::size_t) {}
std::unique_ptr<std::byte[]> memory_block_ahead::take() { return nullptr; }
