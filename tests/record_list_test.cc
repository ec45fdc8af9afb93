// The record list: records stay in the order they were appended, unlinking takes out one
// record wherever it stands and keeps the list's end right, and a released record's place
// serves a later append.
#include "records/record_list.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "records/student.h"

namespace {

// Every field is derived from the two arguments, so a field that is lost or mixed up with another
// makes the comparison of whole records fail. For example, make(3, 30) gives the name "n3_30", on
// at 3:30 and off at -3:-30; the times need not be real ones.
student make(int32_t no, int32_t tag = 0) {
  student record;
  record.no = no;
  record.classno = tag;
  record.name.assign("n" + std::to_string(no) + "_" + std::to_string(tag));
  record.on_hour = no;
  record.on_minute = tag;
  record.off_hour = -no;
  record.off_minute = -tag;
  return record;
}

record_list<student> list_of(const std::vector<int32_t>& numbers) {
  record_list<student> list;
  for (int32_t no : numbers) list.append(make(no));
  return list;
}

// The student numbers in list order, walking from the first record.
std::vector<int32_t> numbers(const record_list<student>& list) {
  std::vector<int32_t> result;
  for (const student& record : list) result.push_back(record.no);
  return result;
}

TEST(RecordList, StartsEmpty) {
  record_list<student> list;
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(list.size(), 0u);
  EXPECT_EQ(list.begin(), list.end());
}

// Tags are ten times the number (30, 10, 20), so no two fields of a record that should differ can
// pass for each other.
TEST(RecordList, AppendKeepsEntryOrderAndCopiesEveryField) {
  record_list<student> list;
  for (int32_t no : {3, 1, 2}) list.append(make(no, no * 10));
  EXPECT_FALSE(list.empty());
  EXPECT_EQ(list.size(), 3u);
  EXPECT_EQ(numbers(list), (std::vector<int32_t>{3, 1, 2}));
  // Stepping by hand beside the expected numbers also checks the length of the walk: after exactly
  // three steps the iterator must equal end().
  auto at = list.begin();
  for (int32_t no : {3, 1, 2}) {
    EXPECT_EQ(*at, make(no, no * 10));
    ++at;
  }
  EXPECT_EQ(at, list.end());
}

TEST(RecordList, AppendReturnsTheStoredRecord) {
  record_list<student> list = list_of({1, 2});
  // The reference must name the record inside the list, not a copy: the 99 written through it has
  // to show up when the list is walked.
  student& added = list.append(make(3));
  added.on_hour = 99;
  auto at = list.begin();
  at++;
  // The postfix step yields the old position, so this reads record 2 and leaves the iterator on
  // record 3.
  EXPECT_EQ((at++)->no, 2);
  EXPECT_EQ(at->no, 3);
  EXPECT_EQ(at->on_hour, 99);
  EXPECT_EQ(&*at, &added);
}

TEST(RecordList, RecordsCanBeChangedInPlace) {
  record_list<student> list = list_of({1, 2, 3});
  for (student& record : list) record.off_minute = record.no * 2;
  // Reading through a const reference makes the second walk use the const iterators, which must
  // see what the first walk changed.
  const record_list<student>& view = list;
  std::vector<int32_t> minutes;
  for (const student& record : view) minutes.push_back(record.off_minute);
  EXPECT_EQ(minutes, (std::vector<int32_t>{2, 4, 6}));
}

// One removal by number: `found` is what remove_first must return, and when it is false `after`
// equals `before`.
struct removal_case {
  const char* what;
  std::vector<int32_t> before;
  int32_t removed;
  bool found;
  std::vector<int32_t> after;
};

// The cases differ in which neighbours the removed record has: none, only a next one, only a
// previous one, or both. With two records, the one that remains becomes first and last at once.
const removal_case kRemovals[] = {
    {"first", {1, 2, 3}, 1, true, {2, 3}},        {"middle", {1, 2, 3}, 2, true, {1, 3}},
    {"last", {1, 2, 3}, 3, true, {1, 2}},         {"only", {1}, 1, true, {}},
    {"no match", {1, 2, 3}, 9, false, {1, 2, 3}}, {"empty list", {}, 1, false, {}},
    {"first of two", {1, 2}, 1, true, {2}},       {"last of two", {1, 2}, 2, true, {1}},
};

TEST(RecordList, RemoveFirstUnlinksTheMatchAndAppendStillGoesAtTheEnd) {
  for (const removal_case& c : kRemovals) {
    record_list<student> list = list_of(c.before);
    EXPECT_EQ(list.remove_first([&](const student& r) { return r.no == c.removed; }), c.found)
        << c.what;
    EXPECT_EQ(numbers(list), c.after) << c.what;
    EXPECT_EQ(list.size(), c.after.size()) << c.what;
    EXPECT_EQ(list.empty(), c.after.empty()) << c.what;

    // The list's end must follow the removal: a new record goes behind the new last one
    // (or becomes the first of a list emptied by it).
    list.append(make(100));
    // The second append shows that the first one moved the end on as well. For "last", {1, 2, 3}
    // without 3 must become {1, 2, 100, 101}.
    list.append(make(101));
    std::vector<int32_t> expected = c.after;
    expected.push_back(100);
    expected.push_back(101);
    EXPECT_EQ(numbers(list), expected) << c.what << ", then two appends";
    EXPECT_EQ(list.size(), expected.size()) << c.what << ", then two appends";
  }
}

TEST(RecordList, RemovingEveryRecordOneByOneEmptiesTheList) {
  // From the front, each removal replaces the first record; from the back, each one has to walk to
  // the last record and set the end back to the one before. The final removal must clear both
  // ends, or the append of 7 below would go astray.
  for (bool from_the_front : {true, false}) {
    record_list<student> list = list_of({1, 2, 3, 4});
    std::vector<int32_t> order =
        from_the_front ? std::vector<int32_t>{1, 2, 3, 4} : std::vector<int32_t>{4, 3, 2, 1};
    for (int32_t no : order) {
      EXPECT_TRUE(list.remove_first([no](const student& r) { return r.no == no; }));
    }
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.begin(), list.end());
    list.append(make(7));
    EXPECT_EQ(numbers(list), std::vector<int32_t>{7});
  }
}

// The tag in classno tells records of equal number apart: 5, 7, 5, 5 carry the tags 1, 2, 3, 4, so
// the tags left show which of the fives went.
TEST(RecordList, DuplicatesStayInOrderAndOnlyTheFirstIsRemoved) {
  record_list<student> list;
  list.append(make(5, 1));
  list.append(make(7, 2));
  list.append(make(5, 3));
  list.append(make(5, 4));
  auto tags = [&list] {
    std::vector<int32_t> result;
    for (const student& record : list) result.push_back(record.classno);
    return result;
  };
  EXPECT_EQ(tags(), (std::vector<int32_t>{1, 2, 3, 4}));

  auto is_five = [](const student& r) { return r.no == 5; };
  EXPECT_TRUE(list.remove_first(is_five));
  EXPECT_EQ(tags(), (std::vector<int32_t>{2, 3, 4}));
  EXPECT_TRUE(list.remove_first(is_five));
  EXPECT_EQ(tags(), (std::vector<int32_t>{2, 4}));
  EXPECT_TRUE(list.remove_first(is_five));
  EXPECT_EQ(tags(), (std::vector<int32_t>{2}));
  // Only the 7 is left, so the search runs through the whole list, reports no match and changes
  // nothing.
  EXPECT_FALSE(list.remove_first(is_five));
  EXPECT_EQ(tags(), (std::vector<int32_t>{2}));
}

TEST(RecordList, ReleasedRecordServesTheNextAppendWithTheNewValues) {
  record_list<student> list = list_of({1, 2, 3});
  // The address is taken while record 2 is still in the list; after the removal it is only
  // compared, not read through, until the append has filled that place again.
  const student* second = &*++list.begin();
  ASSERT_TRUE(list.remove_first([](const student& r) { return r.no == 2; }));
  student& added = list.append(make(4, 44));
  EXPECT_EQ(&added, second);
  // Comparing the whole record shows that nothing of the old record 2 remains in the reused place.
  EXPECT_EQ(added, make(4, 44));
  EXPECT_EQ(numbers(list), (std::vector<int32_t>{1, 3, 4}));

  // Several released records are reused, and then new ones are made; the walk still ends
  // at the last record.
  ASSERT_TRUE(list.remove_first([](const student& r) { return r.no == 1; }));
  // Record 4 stands last and lies in the place record 2 had, so a place is released a second time
  // here and the end has to go back to record 3.
  ASSERT_TRUE(list.remove_first([](const student& r) { return r.no == 4; }));
  // Two places are free and four records come, so at least two of them need new places.
  for (int32_t no : {5, 6, 7, 8}) list.append(make(no));
  EXPECT_EQ(numbers(list), (std::vector<int32_t>{3, 5, 6, 7, 8}));
  EXPECT_EQ(list.size(), 5u);
  // These records have tag 0, while record 4 had tag 44: a value left over in its reused place
  // would show here.
  for (const student& record : list) EXPECT_EQ(record, make(record.no)) << record.no;
}

TEST(RecordList, MoveConstructionTakesTheRecordsAndLeavesAnEmptyList) {
  record_list<student> source = list_of({1, 2, 3});
  // The removal gives the source a released place besides its records, so the move has to deal
  // with both.
  ASSERT_TRUE(source.remove_first([](const student& r) { return r.no == 2; }));
  const student* first = &*source.begin();

  record_list<student> taken(std::move(source));
  EXPECT_EQ(numbers(taken), (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(&*taken.begin(), first);  // the records themselves, not copies
  taken.append(make(4));
  EXPECT_EQ(numbers(taken), (std::vector<int32_t>{1, 3, 4}));

  // The moved-from list is empty and usable.
  EXPECT_TRUE(source.empty());  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(source.size(), 0u);
  source.append(make(9));
  source.append(make(10));
  EXPECT_EQ(numbers(source), (std::vector<int32_t>{9, 10}));
  // Checked again after the source has grown: if both lists still used the same released place or
  // the same end, the 9 or 10 would have damaged this list.
  EXPECT_EQ(numbers(taken), (std::vector<int32_t>{1, 3, 4}));
}

TEST(RecordList, MoveAssignmentReplacesTheOldRecords) {
  record_list<student> current = list_of({1, 2});
  record_list<student> batch = list_of({7, 8, 9});
  current = std::move(batch);
  EXPECT_EQ(numbers(current), (std::vector<int32_t>{7, 8, 9}));
  EXPECT_EQ(current.size(), 3u);
  current.append(make(10));
  EXPECT_EQ(numbers(current), (std::vector<int32_t>{7, 8, 9, 10}));
  EXPECT_TRUE(batch.empty());  // NOLINT(bugprone-use-after-move)
  batch.append(make(1));
  EXPECT_EQ(numbers(batch), std::vector<int32_t>{1});

  // Assigning an empty list must drop the four records held and reset the end too.
  current = record_list<student>();
  EXPECT_TRUE(current.empty());
  EXPECT_EQ(current.begin(), current.end());
}

TEST(RecordList, SwapExchangesWholeLists) {
  record_list<student> a = list_of({1, 2});
  record_list<student> b = list_of({3});
  a.swap(b);
  // Each append shows that the ends were exchanged along with the first records: 4 has to follow
  // 3, and 5 has to follow 2.
  a.append(make(4));
  b.append(make(5));
  EXPECT_EQ(numbers(a), (std::vector<int32_t>{3, 4}));
  EXPECT_EQ(numbers(b), (std::vector<int32_t>{1, 2, 5}));
}

// Each way of handing a list over takes all that it holds: its records, the places of
// its released records, the unused rest of its newest block and its blocks. The list that
// took them goes on in them (its next append fills the released place), and the list
// handed over goes on in memory of its own: each stays whole when the other is released
// and its memory used again.
TEST(RecordList, EveryHandOverTakesAllThatTheListHolds) {
  struct hand_over_case {
    const char* name;
    record_list<student> (*take)(record_list<student>& from);
    std::vector<int32_t> left;  // what the list handed over holds afterwards
  };
  const hand_over_case cases[] = {
      {"move construction",
       [](record_list<student>& from) { return record_list<student>(std::move(from)); },
       {}},
      {"move assignment",
       [](record_list<student>& from) {
         record_list<student> to = list_of({50, 51});
         to = std::move(from);
         return to;
       },
       {}},
      {"swap",
       [](record_list<student>& from) {
         record_list<student> to = list_of({60, 61});
         to.swap(from);
         return to;
       },
       {60, 61}},
  };
  constexpr int32_t kMore = 2000;  // records in several blocks
  for (const hand_over_case& c : cases) {
    record_list<student> source = list_of({1, 2, 3});
    const student* released = &*std::next(source.begin());
    ASSERT_TRUE(source.remove_first([](const student& r) { return r.no == 2; }));
    std::optional<record_list<student>> taken(c.take(source));
    EXPECT_EQ(&taken->append(make(4)), released) << c.name << ": the released place stayed";
    std::vector<int32_t> expected_taken = {1, 3, 4};
    std::vector<int32_t> expected_left = c.left;
    for (int32_t no = 100; no < 100 + kMore; ++no) {
      source.append(make(no));
      expected_left.push_back(no);
      taken->append(make(-no));
      expected_taken.push_back(-no);
    }
    EXPECT_EQ(numbers(*taken), expected_taken) << c.name;
    taken.reset();
    record_list<student> over_its_memory;
    for (int32_t no = 0; no < 2 * kMore; ++no) over_its_memory.append(make(7));
    EXPECT_EQ(numbers(source), expected_left) << c.name;
    EXPECT_EQ(source.size(), expected_left.size()) << c.name;
  }
}

// Lists of many blocks, exchanged and replaced as they grow, keep their records: each
// block, and the next one made ahead on a thread, goes with its list.
TEST(RecordList, LongListsExchangedAndReplacedWhileTheyGrowKeepTheirRecords) {
  constexpr int32_t kLong = 100'000;  // several of the largest blocks
  auto long_list = [](int32_t first) {
    record_list<student> list;
    for (int32_t no = first; no < first + kLong; ++no) list.append(make(no));
    return list;
  };
  // Checks that the list holds whole records numbered from `first` without a gap. It stops at the
  // first wrong record, so that one fault does not give a hundred thousand failures; the check
  // after the loop catches a list that is too short or too long.
  auto expect_run = [](const record_list<student>& list, int32_t first, int32_t count) {
    int32_t next = first;
    for (const student& record : list) {
      if (record != make(next)) {
        ADD_FAILURE() << "record " << next - first << " of the list starting at " << first;
        return;
      }
      ++next;
    }
    EXPECT_EQ(next, first + count);
  };
  record_list<student> a = long_list(0);
  record_list<student> b = long_list(kLong);
  a.swap(b);
  // After the swap `a` holds 100,000 to 199,999; these appends carry it on to 299,999, hence the
  // run of 2 * kLong expected below.
  for (int32_t no = 2 * kLong; no < 3 * kLong; ++no) a.append(make(no));
  expect_run(a, kLong, 2 * kLong);
  expect_run(b, 0, kLong);
  // The old records of `b`, 0 to 99,999, are replaced here, and `a`, just moved from, then takes a
  // new list.
  b = std::move(a);
  a = long_list(5 * kLong);
  expect_run(b, kLong, 2 * kLong);
  expect_run(a, 5 * kLong, kLong);
}

TEST(RecordList, ListOfMillionsIsWalkedAndReleasedWithoutRecursion) {
  constexpr int32_t kCount = 3'000'000;
  {
    record_list<student> list;
    student record;
    for (int32_t no = 0; no < kCount; ++no) {
      record.no = no;
      list.append(record);
    }
    // Set before the removals for the append after them: number 3,000,000 follows the last one
    // made, 2,999,999.
    record.no = kCount;
    ASSERT_EQ(list.size(), static_cast<std::size_t>(kCount));
    // Removes 1,500,000 from the middle, then 2,999,999 from the end, so the append that follows
    // depends on the end having been set back.
    ASSERT_TRUE(list.remove_first([](const student& r) { return r.no == kCount / 2; }));
    ASSERT_TRUE(list.remove_first([](const student& r) { return r.no == kCount - 1; }));
    list.append(record);

    int64_t sum = 0;
    std::size_t walked = 0;
    int32_t last = -1;
    for (const student& record : list) {
      sum += record.no;
      last = record.no;
      ++walked;
    }
    // Three million records, less two removed, plus one appended, make 2,999,999.
    EXPECT_EQ(walked, static_cast<std::size_t>(kCount - 1));
    EXPECT_EQ(last, kCount);
    int64_t n = kCount;
    // The numbers 0 to n - 1 add up to n * (n - 1) / 2; the two removed are subtracted and the
    // appended n is added. The product is about 9 * 10^12, which is why `n` has 64 bits.
    EXPECT_EQ(sum, n * (n - 1) / 2 - n / 2 - (n - 1) + n);
  }  // released here; a recursive release would overflow the stack
  SUCCEED();
}

}  // namespace
