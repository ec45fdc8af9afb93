// The append journal's format: what it writes reads back, and nothing else is taken for a
// journal, so that a torn, altered or planted one never cuts a file.
#include "records/append_journal.h"

#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace {

constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();

TEST(AppendJournalFormat, ReadsBackWhatItWrites) {
  for (const journal_entry entry : {journal_entry{0, 0, 0}, journal_entry{2049, 131077, 1234567},
                                    journal_entry{kMost, kMost, kMost}}) {
    const std::string bytes = journal_encode(entry);
    EXPECT_LE(bytes.size(), 128u);
    EXPECT_TRUE(bytes.starts_with("append-journal 1 ")) << bytes;
    EXPECT_TRUE(bytes.ends_with("\n")) << bytes;
    EXPECT_EQ(journal_decode(bytes), entry) << bytes;
  }
}

TEST(AppendJournalFormat, NamesTheJournalAfterTheFile) {
  EXPECT_EQ(journal_path("student.txt"), "student.txt-journal");
  EXPECT_EQ(journal_path("/srv/lab/student.txt"), "/srv/lab/student.txt-journal");
}

// Every prefix of a journal is torn, and every change of one byte is caught.
TEST(AppendJournalFormat, RefusesTornAndAlteredJournals) {
  const std::string bytes = journal_encode({2049, 131077, 1234567});
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    EXPECT_EQ(journal_decode(bytes.substr(0, size)), std::nullopt) << size << " bytes";
  }
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    for (char to : {'0', '1', '9', 'a', ' ', '\n', '\0'}) {
      if (bytes[at] == to) continue;
      std::string altered = bytes;
      altered[at] = to;
      EXPECT_EQ(journal_decode(altered), std::nullopt) << "byte " << at << " made '" << to << "'";
    }
  }
}

TEST(AppendJournalFormat, RefusesWhatItDoesNotWrite) {
  const std::string good = journal_encode({1, 2, 3});
  const std::string cases[] = {
      good + "x",                                 // bytes behind it
      good + good,                                // two journals
      "append-journal 2" + good.substr(16),       // another version
      "append-journal 1 01 2 3 " + good.substr(good.size() - 17),  // a leading zero
      "append-journal 1 +1 2 3 " + good.substr(good.size() - 17),  // a sign
      "append-journal 1 1 2 18446744073709551616 0000000000000000\n",  // beyond 64 bits
      std::string(200, ' '),
      "",
  };
  for (const std::string& bytes : cases) {
    EXPECT_EQ(journal_decode(bytes), std::nullopt) << bytes;
  }
}

}  // namespace
