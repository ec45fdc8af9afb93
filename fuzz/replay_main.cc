// A main for a fuzz target without libFuzzer: runs LLVMFuzzerTestOneInput once on each
// file named and on each file of each directory named, in order of their names, as
// libFuzzer replays a corpus. A target aborts where a rule does not hold, so reaching the
// end means that every input kept every rule. Exits 1 when it was given no input at all,
// so that a corpus that went missing does not pass unnoticed.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i) {
    if (!fs::is_directory(argv[i])) {
      inputs.emplace_back(argv[i]);
      continue;
    }
    std::vector<fs::path> corpus;
    for (const fs::directory_entry& entry : fs::directory_iterator(argv[i])) {
      if (entry.is_regular_file()) corpus.push_back(entry.path());
    }
    std::sort(corpus.begin(), corpus.end());
    inputs.insert(inputs.end(), corpus.begin(), corpus.end());
  }
  if (inputs.empty()) {
    std::fprintf(stderr, "no inputs to replay\n");
    return 1;
  }
  for (const fs::path& input : inputs) {
    // Named before it runs, so that the input that broke a rule is the last one named.
    std::printf("%s\n", input.string().c_str());
    std::fflush(stdout);
    const std::string bytes = support::read_file(input);
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  std::printf("%zu inputs replayed, every rule held\n", inputs.size());
  return 0;
}
