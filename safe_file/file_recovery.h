// What a program undid before its own work, of an append that another one left cut short:
// the routines hand it up for the program to tell the operator, and the records it keeps
// are as they were before that append.
#ifndef SAFE_FILE_FILE_RECOVERY_H_
#define SAFE_FILE_FILE_RECOVERY_H_

#include <cstdint>
#include <filesystem>

struct file_recovery {
  enum class kind {
    none,
    cut_back,       // the part of a batch behind the journal's length was cut off the file
    stale_removed,  // a journal that guarded nothing was removed: torn, for a file gone,
                    // or no byte of its batch in the file
  };
  kind what = kind::none;
  std::uint64_t bytes = 0;     // cut off the file
  std::filesystem::path path;  // the file cut back, or the journal removed
};

#endif  // SAFE_FILE_FILE_RECOVERY_H_
