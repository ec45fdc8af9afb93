// Putting in a block's pages on Windows: there is no call for private memory that does it
// at less cost than touching each page, so the pages come one fault at a time.
#include "records/block_memory.h"

void memory_populate(void*, std::size_t) {}
