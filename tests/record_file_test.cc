// The record file "student.txt": the exact bytes its writers leave, what the loader makes
// of well-formed, foreign and broken content, and what the writers do when the file
// cannot be written. Every test works in a fresh temporary directory.
#include "records/record_file.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fuzz/reference_rules.h"
#include "record_file_fixture.h"
#include "records/record_list.h"
#include "records/student.h"
#include "support/text.h"

namespace {

using namespace record_file_fixture;
using support::gbk;
using support::repeat;

// --- student_write: the appending writer of 2.0 and 3.0 ---

TEST_F(RecordFile, StudentWriteAppendsOneLinePerRecordAcrossCalls) {
  const std::string li_si = gbk("李四");
  ASSERT_TRUE(student_write(
      list_of<student>({make(7, 3, "Li", 8, 30, 10, 15), make(-1, -2, li_si, -3, 0, 25, 70)}),
      dir_));
  EXPECT_EQ(content(), "7 3 Li 8 30 10 15\n-1 -2 " + li_si + " -3 0 25 70\n");

  ASSERT_TRUE(student_write(list_of<student>({make(kMin, kMax, "Wu", 0, 0, kMax, kMin)}), dir_));
  EXPECT_EQ(content(), "7 3 Li 8 30 10 15\n-1 -2 " + li_si +
                           " -3 0 25 70\n"
                           "-2147483648 2147483647 Wu 0 0 2147483647 -2147483648\n");
}

TEST_F(RecordFile, StudentWriteKeepsWhatTheFileHeld) {
  write_content("1 1 Old 1 1 1 1\n");
  ASSERT_TRUE(student_write(list_of<student>({make(2, 2, "New", 2, 2, 2, 2)}), dir_));
  EXPECT_EQ(content(), "1 1 Old 1 1 1 1\n2 2 New 2 2 2 2\n");
}

TEST_F(RecordFile, StudentWriteOfNoRecordsCreatesTheFileEmpty) {
  ASSERT_TRUE(student_write(record_list<student>(), dir_));
  EXPECT_TRUE(fs::is_regular_file(file()));
  EXPECT_EQ(content(), "");
}

TEST_F(RecordFile, StudentWriteStoresNamesAsTheirBytes) {
  const std::string nine = gbk("欧阳东方明月清风长");  // nine characters, 18 bytes
  ASSERT_EQ(nine.size(), 18u);
  const std::string nineteen = "ABCDEFGHIJKLMNOPQRS";
  ASSERT_TRUE(student_write(
      list_of<student>({make(1, 2, nine, 3, 4, 5, 6), make(7, 8, nineteen, 9, 10, 11, 12)}), dir_));
  EXPECT_EQ(content(), "1 2 " + nine + " 3 4 5 6\n7 8 " + nineteen + " 9 10 11 12\n");
}

TEST_F(RecordFile, StudentWriteOfALongListLosesNothing) {
  // More than the writer's buffer holds.
  record_list<student> list;
  std::string expected;
  for (int32_t i = 0; i < 60'000; ++i) {
    list.append(make(i, i % 7, "Name" + std::to_string(i), i % 24, i % 60, -i, i));
    expected += std::to_string(i) + " " + std::to_string(i % 7) + " Name" + std::to_string(i) +
                " " + std::to_string(i % 24) + " " + std::to_string(i % 60) + " " +
                std::to_string(-i) + " " + std::to_string(i) + "\n";
  }
  ASSERT_GT(expected.size(), std::size_t{1} << 20);
  ASSERT_TRUE(student_write(list, dir_));
  EXPECT_TRUE(content() == expected);
}

// --- student_file: the replacing writer of 1.0 ---

TEST_F(RecordFile, StudentFileWritesAllRecordsOnOneLine) {
  struct file_case {
    const char* what;
    std::vector<student10> records;
    std::string bytes;
  };
  const std::string zhang = gbk("张三");
  const std::string class_text = gbk("计科1班");
  const file_case cases[] = {
      {"no records", {}, "\n"},
      {"one record", {make10(7, "c3", "Li", 8, 30, 10, 15)}, "7 c3 Li 8 30 10 15\n"},
      {"two records",
       {make10(7, "c3", "Li", 8, 30, 10, 15), make10(8, "c3", "Wu", 9, 0, 9, 5)},
       "7 c3 Li 8 30 10 15 8 c3 Wu 9 0 9 5\n"},
      {"negative numbers and GBK texts",
       {make10(-7, class_text, zhang, kMin, -1, kMax, 0)},
       "-7 " + class_text + " " + zhang + " -2147483648 -1 2147483647 0\n"},
  };
  for (const file_case& c : cases) {
    ASSERT_TRUE(student_file(list_of(c.records), dir_)) << c.what;
    EXPECT_EQ(content(), c.bytes) << c.what;
  }
}

TEST_F(RecordFile, StudentFileReplacesTheWholeContent) {
  write_content(repeat("1 c1 Old 1 1 1 1\n", 100));
  ASSERT_TRUE(student_file(list_of<student10>({make10(2, "c2", "New", 2, 2, 2, 2)}), dir_));
  EXPECT_EQ(content(), "2 c2 New 2 2 2 2\n");
  ASSERT_TRUE(student_file(record_list<student10>(), dir_));
  EXPECT_EQ(content(), "\n");
}

TEST_F(RecordFile, StudentFileLeavesNoTemporaryFileBehind) {
  EXPECT_TRUE(entries().empty());
  ASSERT_TRUE(student_file(list_of<student10>({make10(1, "a", "b", 1, 2, 3, 4)}), dir_));
  EXPECT_EQ(entries(), std::set<std::string>{"student.txt"});
  ASSERT_TRUE(student_file(list_of<student10>({make10(5, "c", "d", 5, 6, 7, 8)}), dir_));
  ASSERT_TRUE(student_file(record_list<student10>(), dir_));
  EXPECT_EQ(entries(), std::set<std::string>{"student.txt"});
}

// --- studebt_open: the loader of 1.0 ---

TEST_F(RecordFile, StudentFileThenStudebtOpenGivesBackTheSameRecords) {
  const std::vector<student10> records = {
      make10(7, "c3", "Li", 8, 30, 10, 15),
      make10(7, "c3", "Li", 8, 30, 10, 15),  // a duplicate stays
      make10(-1, gbk("计科1班"), gbk("欧阳东方明月清风长"), 0, 0, 23, 59),
      make10(kMin, "ABCDEFGHIJKLMNOPQRS", "abcdefghijklmnopqrs", kMax, kMin, -5, 70),
      make10(0, "0", "0", 0, 0, 0, 0),
  };
  ASSERT_TRUE(student_file(list_of(records), dir_));
  std::vector<student10> loaded = load();
  EXPECT_EQ(loaded, records) << describe(loaded);
}

TEST_F(RecordFile, RoundTripOfALongList) {
  std::vector<student10> records;
  for (int32_t i = 0; i < 50'000; ++i) {
    records.push_back(
        make10(i, "c" + std::to_string(i % 9), "Name" + std::to_string(i), i % 24, i % 60, -i, i));
  }
  ASSERT_TRUE(student_file(list_of(records), dir_));
  ASSERT_GT(content().size(), std::size_t{1} << 20);
  std::vector<student10> loaded = load();
  ASSERT_EQ(loaded.size(), records.size());
  EXPECT_TRUE(loaded == records);
}

TEST_F(RecordFile, StudebtOpenLoadsAFileOfTheAppendingWriter) {
  ASSERT_TRUE(student_write(
      list_of<student>({make(7, 3, "Li", 8, 30, 10, 15), make(8, -4, "Wu", 9, 0, 9, 5)}), dir_));
  ASSERT_TRUE(student_write(list_of<student>({make(9, 12, "Xu", 1, 2, 3, 4)}), dir_));
  std::vector<student10> expected = {make10(7, "3", "Li", 8, 30, 10, 15),
                                     make10(8, "-4", "Wu", 9, 0, 9, 5),
                                     make10(9, "12", "Xu", 1, 2, 3, 4)};
  std::vector<student10> loaded = load();
  EXPECT_EQ(loaded, expected) << describe(loaded);
}

TEST_F(RecordFile, StudebtOpenTakesAnyWhiteSpaceBetweenFields) {
  const std::vector<student10> two = {make10(7, "c3", "Li", 8, 30, 10, 15),
                                      make10(8, "c3", "Wu", 9, 0, 9, 5)};
  const std::string layouts[] = {
      "7 c3 Li 8 30 10 15 8 c3 Wu 9 0 9 5\n",
      "7 c3 Li 8 30 10 15\n8 c3 Wu 9 0 9 5\n",
      "7 c3 Li 8 30 10 15\r\n8 c3 Wu 9 0 9 5\r\n",
      "\n\n  7\tc3\tLi\t8\t30\t10\t15\n\n8\nc3\nWu\n9\n0\n9\n5",
      "7 c3 Li 8 30 10 15 8 c3 Wu 9 0 9 5",  // no final line break
      "\v7\fc3 Li 8 30 10 15 8 c3 Wu 9 0 9 5 \n \n",
  };
  for (const std::string& layout : layouts) {
    write_content(layout);
    std::vector<student10> loaded = load();
    EXPECT_EQ(loaded, two) << "file:\n" << layout << "\nloaded:\n" << describe(loaded);
  }
}

TEST_F(RecordFile, StudebtOpenOfAnEmptyOrMissingFileGivesNoRecords) {
  EXPECT_TRUE(load().empty()) << "missing file";
  EXPECT_FALSE(fs::exists(file())) << "loading must not create the file";
  for (std::string_view bytes : {"", "\n", " \t\r\n\v\f  \n\n"}) {
    write_content(bytes);
    EXPECT_TRUE(load().empty()) << "file of " << bytes.size() << " white-space bytes";
  }
}

TEST_F(RecordFile, StudebtOpenStopsAtTheFirstRecordThatIsNotWhole) {
  struct malformed_case {
    const char* what;
    std::string bytes;
    std::size_t loaded;  // how many of the good records below come back
  };
  const std::string first = "7 c3 Li 8 30 10 15 ";
  const std::string second = "8 c4 Wu 9 0 9 5 ";
  const malformed_case cases[] = {
      {"a letter for a time", first + "8 c4 Wu 9 x 9 5 " + second, 1},
      {"a letter for the number", first + "x c4 Wu 9 0 9 5 " + second, 1},
      {"a number with letters", first + "8 c4 Wu 12abc 0 9 5 " + second, 1},
      {"a number beyond 32 bits", first + "8 c4 Wu 99999999999 0 9 5 " + second, 1},
      {"a bad first record", "x c3 Li 8 30 10 15 " + second, 0},
      {"cut short after the name", first + "8 c4 Wu", 1},
      {"cut short in the times", first + "8 c4 Wu 9 0 9", 1},
      {"cut short at the first record", "7 c3 Li 8 30", 0},
      {"a lone number", first + second + "9", 2},
      {"a letter after the last record", first + second + "end\n", 2},
      {"a bad last field", first + "8 c4 Wu 9 0 9 five\n", 1},
  };
  const std::vector<student10> good = {make10(7, "c3", "Li", 8, 30, 10, 15),
                                       make10(8, "c4", "Wu", 9, 0, 9, 5)};
  for (const malformed_case& c : cases) {
    write_content(c.bytes);
    std::vector<student10> loaded = load();
    std::vector<student10> expected(good.begin(), good.begin() + c.loaded);
    EXPECT_EQ(loaded, expected) << c.what << "\nloaded:\n" << describe(loaded);
  }
}

// A stored text the field cannot hold whole (more than 19 bytes, or a NUL byte in it)
// makes its record unreadable: loading stops there, and a write-back keeps that record
// and the rest of the file as they stand.
TEST_F(RecordFile, StudentLoadStopsAtATextTheFieldCannotHoldWhole) {
  struct long_text_case {
    const char* what;
    std::string classno;
    std::string name;
  };
  const std::string zhong = gbk("中");
  const std::string nul(1, '\0');
  const long_text_case cases[] = {
      {"20 ASCII bytes", "c3", "ABCDEFGHIJKLMNOPQRST"},
      {"25 ASCII bytes", "c3", "ABCDEFGHIJKLMNOPQRSTUVWXY"},
      {"ten characters", repeat(zhong, 10), repeat(zhong, 10)},
      {"a character across the 19th byte", "c3", repeat("a", 18) + zhong},
      {"longer than any token", repeat("k", 9000), repeat("n", 9000)},
      {"a class of 20 bytes", repeat("k", 20), "Li"},
      {"a NUL byte inside the name", "c3", "Li" + nul + "Wu"},
      {"a NUL byte last in the class", "c3" + nul, "Li"},
  };
  for (const long_text_case& c : cases) {
    const std::string rest = "7 " + c.classno + " " + c.name + " 8 30 10 15\n8 c4 Wu 9 0 9 5\n";
    write_content("1 c1 A 1 1 1 1 " + rest);
    loaded_records loaded = student_load(dir_);
    EXPECT_EQ(records_of(loaded.list), std::vector<student10>{make10(1, "c1", "A", 1, 1, 1, 1)})
        << c.what;
    EXPECT_EQ(loaded.file.what, record_file_state::content::partly) << c.what;
    EXPECT_FALSE(loaded.file.written_form) << c.what;

    EXPECT_TRUE(student_write_back(loaded.list, dir_, loaded.file, list_edits::unchanged))
        << c.what;
    EXPECT_EQ(content(), "1 c1 A 1 1 1 1\n" + rest) << c.what;
  }
}

// A text is its bytes up to white space, whatever they are, of 1 to 19 bytes and none of
// them NUL; any other makes its record unreadable. The lengths step across eight and
// sixteen bytes, where a scan of several bytes at once divides them.
TEST_F(RecordFile, StudentLoadKeepsTextBytesAndRefusesATextWithANulByte) {
  struct text_case {
    const char* what;
    std::string name;
    std::string kept;  // of the first record's name; empty: the first record is refused
    bool written;
  };
  const std::string zhong = gbk("中");
  const std::string nul(1, '\0');
  const text_case cases[] = {
      {"one byte", "L", "L", true},
      {"seven bytes", "LiLiLiL", "LiLiLiL", true},
      {"eight bytes", "LiLiLiLi", "LiLiLiLi", true},
      {"nine bytes", "LiLiLiLiL", "LiLiLiLiL", true},
      {"sixteen bytes", repeat("L", 16), repeat("L", 16), true},
      {"seventeen bytes", repeat("L", 17), repeat("L", 17), true},
      {"nineteen bytes", repeat("L", 19), repeat("L", 19), true},
      {"twenty bytes", repeat("L", 20), "", false},
      {"nine characters", repeat(zhong, 9), repeat(zhong, 9), true},
      {"control bytes that are no white space",
       "a\x01\x1f"
       "b\x7f",
       "a\x01\x1f"
       "b\x7f",
       true},
      {"a NUL byte inside", "Li" + nul + "Wu", "", false},
      {"a NUL byte at the ninth byte", "LiLiLiLi" + nul, "", false},
      {"a NUL byte behind the 19th", repeat("L", 19) + nul + "x", "", false},
      {"a NUL byte first", nul + "Li", "", false},
  };
  for (const text_case& c : cases) {
    write_content("7 c3 " + c.name + " 8 30 10 15 8 c4 Wu 9 0 9 5\n");
    loaded_records loaded = student_load(dir_);
    std::vector<student10> expected;
    if (!c.kept.empty()) {
      expected = {make10(7, "c3", c.kept, 8, 30, 10, 15), make10(8, "c4", "Wu", 9, 0, 9, 5)};
    }
    EXPECT_EQ(records_of(loaded.list), expected) << c.what;
    EXPECT_EQ(loaded.file.written_form, c.written) << c.what;
  }
}

// --- What the writers keep of a file they did not write whole ---

TEST_F(RecordFile, AppendAfterALastLineWithoutLineBreakStartsANewLine) {
  write_content("1 0 old 1 1 1 1");
  EXPECT_TRUE(student_write(list_of<student>({make(2021, 3, "Li", 8, 30, 10, 15)}), dir_));
  EXPECT_EQ(content(), "1 0 old 1 1 1 1\n2021 3 Li 8 30 10 15\n");
}

TEST_F(RecordFile, WriteBackKeepsTheUnreadRestAndRefusesAFileChangedSinceItWasSeen) {
  const std::string rest = "x c2 B 2 2 2 2\n3 c3 C 3 3 3 3\n";
  write_content("1 c1 A 1 1 1 1  " + rest);
  loaded_records loaded = student_load(dir_);
  ASSERT_EQ(records_of(loaded.list), std::vector<student10>{make10(1, "c1", "A", 1, 1, 1, 1)});
  loaded.list.append(make10(4, "c4", "D", 4, 4, 4, 4));

  // Twice: the first write-back's own file is the one the second one expects.
  for (int cycle = 1; cycle <= 2; ++cycle) {
    EXPECT_TRUE(student_write_back(loaded.list, dir_, loaded.file, list_edits::changed))
        << "cycle " << cycle;
    EXPECT_EQ(content(), "1 c1 A 1 1 1 1 4 c4 D 4 4 4 4\n" + rest) << "cycle " << cycle;
    EXPECT_EQ(entries(), std::set<std::string>{"student.txt"}) << "cycle " << cycle;
  }

  ASSERT_TRUE(student_write(list_of<student>({make(5, 5, "E", 5, 5, 5, 5)}), dir_));
  const std::string appended = content();
  EXPECT_FALSE(student_write_back(loaded.list, dir_, loaded.file, list_edits::changed));
  EXPECT_EQ(content(), appended);
  EXPECT_EQ(entries(), std::set<std::string>{"student.txt"});
}

// --- student_write_back: an unchanged list over a file that already holds it ---

// The loader tells whether the file holds exactly the bytes that writing its list gives;
// an unchanged list written back leaves the file so, and brings every other file to that
// form (keeping an unread rest behind it) as any write-back does.
TEST_F(RecordFile, LoadTellsTheWrittenFormAndWriteBackOfAnUnchangedListEndsInIt) {
  struct form_case {
    const char* what;
    std::string bytes;
    bool written;
    std::string after;  // the file after the write-back
  };
  const std::string one = "7 c3 Li 8 30 10 15";
  const std::string two = "8 c4 Wu -9 0 9 5";
  const std::string both = one + " " + two + "\n";
  const std::string extremes =
      "-2147483648 " + repeat("k", 19) + " " + gbk("欧阳东方明月清风长") + " 2147483647 0 -1 10\n";
  const form_case cases[] = {
      {"as written", both, true, both},
      {"one record", one + "\n", true, one + "\n"},
      {"no records", "\n", true, "\n"},
      {"extreme numbers, texts of 19 bytes", extremes, true, extremes},
      {"two spaces between fields", "7  c3 Li 8 30 10 15 " + two + "\n", false, both},
      {"two spaces between records", one + "  " + two + "\n", false, both},
      {"a tab between fields", "7 c3\tLi 8 30 10 15 " + two + "\n", false, both},
      {"a line break between records", one + "\n" + two + "\n", false, both},
      {"a record on two lines", "7 c3 Li 8\n30 10 15 " + two + "\n", false, both},
      {"a leading zero", one + " 08 c4 Wu -9 0 9 5\n", false, both},
      {"a leading zero of a negative number", one + " 8 c4 Wu -09 0 9 5\n", false, both},
      {"zero written twice", one + " 8 c4 Wu -9 00 9 5\n", false, both},
      {"a plus sign", one + " +8 c4 Wu -9 0 9 5\n", false, both},
      {"minus zero", one + " 8 c4 Wu -9 -0 9 5\n", false, both},
      {"\\r\\n at the end", one + " " + two + "\r\n", false, both},
      {"no final line break", one + " " + two, false, both},
      {"a space before the line break", one + " " + two + " \n", false, both},
      {"white space behind the line break", both + " ", false, both},
      {"two line breaks at the end", both + "\n", false, both},
      {"white space before the first record", " " + both, false, both},
      {"a text longer than 19 bytes, kept as an unread rest",
       "7 c3 " + repeat("n", 20) + " 8 30 10 15\n", false,
       "\n7 c3 " + repeat("n", 20) + " 8 30 10 15\n"},
      {"an unread rest", one + " " + two + " 9 x\n", false, both + "9 x\n"},
      {"an empty file", "", false, "\n"},
      {"white space alone", " \n", false, "\n"},
      {"a tab alone", "\t", false, "\n"},
  };
  for (const form_case& c : cases) {
    write_content(c.bytes);
    loaded_records loaded = student_load(dir_);
    EXPECT_EQ(loaded.file.written_form, c.written) << c.what;
    EXPECT_TRUE(student_write_back(loaded.list, dir_, loaded.file, list_edits::unchanged))
        << c.what;
    EXPECT_EQ(content(), c.after) << c.what;
    EXPECT_EQ(load(), records_of(loaded.list)) << c.what;
  }
}

// Long files are read in pieces: a record across the end of a piece is still seen in the
// written form, and a separator of the wrong kind is seen wherever it stands.
TEST_F(RecordFile, LoadTellsTheWrittenFormOfALongFileWhereverItDiffers) {
  std::vector<student10> records;
  for (int32_t i = 0; i < 40'000; ++i) {
    records.push_back(make10(i * 7, "c" + std::to_string(i % 13), "N" + std::to_string(i * i),
                             i % 24, i % 60, -i, i % 1000));
  }
  ASSERT_TRUE(student_file(list_of(records), dir_));
  const std::string as_written = content();
  ASSERT_GT(as_written.size(), std::size_t{3} << 18);
  EXPECT_TRUE(student_load(dir_).file.written_form);
  // Around the ends of the reader's pieces of 256 KiB, and at the last separator.
  std::set<std::size_t> spaces = {as_written.rfind(' ')};
  for (std::size_t piece : {std::size_t{1} << 18, std::size_t{2} << 18}) {
    for (std::size_t at = piece - 130; at < piece + 4; ++at)
      spaces.insert(as_written.rfind(' ', at));
  }
  for (std::size_t space : spaces) {
    for (char other : {'\t', '\n'}) {
      std::string bytes = as_written;
      bytes[space] = other;
      write_content(bytes);
      loaded_records loaded = student_load(dir_);
      EXPECT_FALSE(loaded.file.written_form) << "byte " << space << " as " << int{other};
      EXPECT_EQ(loaded.list.size(), records.size());
    }
  }
}

// The loader finds where a record's fields end 64 bytes at a time from the record's start,
// sixteen at a time within them and one at a time in the last bytes of the file, and reads
// token by token what it does not take. Records whose fields end anywhere in those, with
// every kind of field and separator, are read as the token rules read them, and the file
// is told in the written form exactly when writing its records gives its bytes.
TEST_F(RecordFile, LoadReadsRecordsAsTheTokenRulesDoWhereverTheirFieldsEnd) {
  const std::string nul(1, '\0');
  // A short record, and one of 99 bytes whose last fields end behind its first 64.
  const std::vector<std::vector<std::string>> shapes = {
      {"7", "c3", "Li", "8", "30", "10", "15"},
      {"-2147483648", repeat("k", 19), gbk("欧阳东方明月清风长") + "x", "-2147483648", "2147483647",
       "-1000000000", "1000000000"},
  };
  // What a field may be instead, as written and not: control bytes, NUL bytes, texts of
  // 8, 16, 19 and 20 bytes, GBK characters over the 19th byte.
  const std::vector<std::string> numbers = {
      "0", "-1", "99", "20236357", "+5", "08", "-0", "2147483648", "-2147483649", "1x", "1" + nul};
  const std::vector<std::string> texts = {"L",
                                          repeat("k", 8),
                                          repeat("k", 16),
                                          repeat("k", 19),
                                          repeat("k", 20),
                                          repeat(gbk("中"), 10),
                                          "a\x01\x1f"
                                          "b",
                                          "\x7f\x10",
                                          "Li" + nul + "Wu",
                                          nul + "Li",
                                          "L" + nul};
  const std::vector<std::string> separators = {"  ", "\t", "\n", "\r\n", "\x01", nul};
  auto joined = [](const std::vector<std::string>& fields, std::size_t at,
                   const std::string& separator) {
    std::string bytes = fields[0];
    for (std::size_t field = 1; field < fields.size(); ++field) {
      bytes += (field == at ? separator : " ") + fields[field];
    }
    return bytes;
  };
  std::vector<std::string> variants;
  for (const std::vector<std::string>& shape : shapes) {
    variants.push_back(joined(shape, 0, ""));
    for (std::size_t field = 0; field < shape.size(); ++field) {
      for (const std::string& other : field == 1 || field == 2 ? texts : numbers) {
        std::vector<std::string> fields = shape;
        fields[field] = other;
        variants.push_back(joined(fields, 0, ""));
      }
      if (field > 0) {
        for (const std::string& separator : separators)
          variants.push_back(joined(shape, field, separator));
      }
    }
  }

  support::scratch_directory rewritten("record_file_test.");
  auto check = [&](const std::string& bytes) {
    write_content(bytes);
    loaded_records loaded = student_load(dir_);
    std::vector<student10> expected;
    for (const reference::record10& r : reference::records10(bytes)) {
      expected.push_back(
          make10(r.no, r.classno, r.name, r.times[0], r.times[1], r.times[2], r.times[3]));
    }
    EXPECT_EQ(records_of(loaded.list), expected) << support::readable(bytes);
    EXPECT_TRUE(student_file(loaded.list, rewritten.path()));
    EXPECT_EQ(loaded.file.written_form, read(rewritten.path() / "student.txt") == bytes)
        << support::readable(bytes);
    return loaded.file.written_form;
  };
  const std::string behind = joined(shapes[1], 0, "");  // so that 64 bytes follow a record
  for (const std::string& variant : variants) {
    // Alone, in the last bytes of the file; before another record; behind one.
    check(variant + "\n");
    check(variant + " " + behind + "\n");
    check(behind + " " + variant + "\n");
  }
  for (const std::vector<std::string>& shape : shapes) {
    EXPECT_TRUE(check(joined(shape, 0, "") + "\n"));
    EXPECT_TRUE(check(joined(shape, 0, "") + " " + behind + "\n"));
  }
}

// A list that was changed replaces the file. Over a file that another program changed
// since the load, a changed list is refused, and an unchanged one has nothing to save:
// it succeeds without writing. The other program's content stays either way.
TEST_F(RecordFile, WriteBackOfAChangedListOrOverAChangedFileIsAsBefore) {
  const std::string as_written = "7 c3 Li 8 30 10 15 8 c4 Wu 9 0 9 5\n";
  write_content(as_written);
  loaded_records loaded = student_load(dir_);
  ASSERT_TRUE(loaded.file.written_form);
  loaded.list.remove_first([](const student10& r) { return r.no == 7; });
  ASSERT_TRUE(student_write_back(loaded.list, dir_, loaded.file, list_edits::changed));
  EXPECT_EQ(content(), "8 c4 Wu 9 0 9 5\n");

  // Replaced by other bytes, and by the same bytes.
  for (std::string_view other : {"9 c9 Xu 1 2 3 4\n", as_written.c_str()}) {
    for (list_edits edits : {list_edits::unchanged, list_edits::changed}) {
      write_content(as_written);
      loaded = student_load(dir_);
      write(dir_ / "other", other);
      fs::rename(dir_ / "other", file());
      const fs_status written = student_write_back(loaded.list, dir_, loaded.file, edits);
      EXPECT_EQ(written.ok(), edits == list_edits::unchanged) << other;
      if (!written) {
        EXPECT_EQ(written.error().kind, fs_errc::changed) << other;
      }
      EXPECT_EQ(content(), other);
    }
  }
}

// --- Writers that cannot write ---

TEST_F(RecordFile, DirectoryNamedLikeTheFileFailsEveryWriter) {
  fs::create_directory(file());
  write(file() / "inside.txt", "keep\n");

  EXPECT_FALSE(student_write(list_of<student>({make(1, 1, "a", 1, 1, 1, 1)}), dir_));
  EXPECT_FALSE(student_file(list_of<student10>({make10(1, "a", "b", 1, 1, 1, 1)}), dir_));
  EXPECT_FALSE(student_file(record_list<student10>(), dir_));

  EXPECT_TRUE(fs::is_directory(file()));
  EXPECT_EQ(read(file() / "inside.txt"), "keep\n");
  EXPECT_EQ(entries(), std::set<std::string>{"student.txt"});
  EXPECT_TRUE(load().empty());
}

TEST_F(RecordFile, MissingDirectoryFailsEveryWriter) {
  fs::path nowhere = dir_ / "missing";
  EXPECT_FALSE(student_write(list_of<student>({make(1, 1, "a", 1, 1, 1, 1)}), nowhere));
  EXPECT_FALSE(student_file(list_of<student10>({make10(1, "a", "b", 1, 1, 1, 1)}), nowhere));
  EXPECT_FALSE(fs::exists(nowhere));
  EXPECT_TRUE(records_of(studebt_open(nowhere)).empty());
}

// A writer that fails says which call failed on which file, and why.
TEST_F(RecordFile, FailedWritersSayWhy) {
  const fs::path nowhere = dir_ / "missing";
  const fs_status appended =
      student_write(list_of<student>({make(1, 1, "a", 1, 1, 1, 1)}), nowhere);
  ASSERT_FALSE(appended);
  EXPECT_EQ(appended.error().kind, fs_errc::not_found);
  EXPECT_EQ(appended.error().call, fs_call::open);
  EXPECT_EQ(appended.error().path, nowhere / "student.txt");
  const fs_status replaced = student_file(record_list<student10>(), nowhere);
  ASSERT_FALSE(replaced);
  EXPECT_EQ(replaced.error().kind, fs_errc::not_found);
  EXPECT_EQ(replaced.error().call, fs_call::create_temporary);
  EXPECT_EQ(replaced.error().path, nowhere);  // the folder, which refused the new name

  write_content("1 c1 a 1 1 1 1\n");
  loaded_records loaded = student_load(dir_);
  write_content("2 c2 b 2 2 2 2\n");
  const fs_status written_back = student_write_back(loaded.list, dir_, loaded.file);
  ASSERT_FALSE(written_back);
  EXPECT_EQ(written_back.error().kind, fs_errc::changed);
  EXPECT_EQ(written_back.error().path, file());
  EXPECT_EQ(content(), "2 c2 b 2 2 2 2\n");
}

}  // namespace
