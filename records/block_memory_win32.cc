// Putting in a block's pages on Windows: there is no call for private memory that does it
// at less cost than touching each page, so the pages come one fault at a time, and the
// populator has no work for a thread: it refuses every request.
#include "records/block_memory.h"

void memory_populate(void*, std::size_t) {}

struct page_populator::worker {};

page_populator::page_populator() = default;
page_populator::~page_populator() = default;
page_populator::page_populator(page_populator&&) noexcept = default;
page_populator& page_populator::operator=(page_populator&&) noexcept = default;
bool page_populator::populate(void*, std::size_t) { return false; }
void page_populator::wait() {}
