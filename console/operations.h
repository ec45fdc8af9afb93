// The operations behind the menu choices. Each takes the current list, does its own
// asking and printing through the console, and returns to the menu; at end of input it
// stops where it is.
//
// The operations serve both record shapes: the class as a number (2.0 and 3.0) and as a
// text (1.0), which is read and compared as the field's type says.
#ifndef CONSOLE_OPERATIONS_H_
#define CONSOLE_OPERATIONS_H_

#include <cstdint>

#include "console/console.h"
#include "records/record_list.h"
#include "records/student.h"

// What an entry brings back: the records completed, and whether memory ran out before
// the batch was ended.
template <class Record>
struct entered_batch {
  record_list<Record> records;
  bool out_of_memory = false;
};

// Choice 1: takes a batch of records, at least one, and returns them as a new list. At
// end of input the list holds the records completed so far (perhaps none). When memory
// runs out, so does it, with the console's reserve given back so that they can be saved.
template <class Record>
entered_batch<Record> create_student(console& io);

// Choice 2: for every record of the asked number, its minutes and their price (see
// settlement.h).
template <class Record>
void end_money(console& io, const record_list<Record>& list);

// Choices 3, 4 and 5: the query line of every record with the asked number, class or
// name (whole and byte for byte).
template <class Record>
void select_no(console& io, const record_list<Record>& list);
template <class Record>
void select_classno(console& io, const record_list<Record>& list);
template <class Record>
void select_name(console& io, const record_list<Record>& list);

// Choice 9 of the 3.0 program: the listing line of every record.
void show_all(console& io, const record_list<student>& list);

// Choice 6: new times for every record of the asked number, each echoed.
template <class Record>
void change_student(console& io, record_list<Record>& list);

// Choice 7: reads one record, unprompted, and appends it to the list.
template <class Record>
void add_student(console& io, record_list<Record>& list);

// Asks for a student number and removes the first record, in list order, that carries
// it. False at end of input. Deletion (choice 8) of every program begins with it.
template <class Record>
bool remove_asked_student(console& io, record_list<Record>& list);

// Choice 8 of the 3.0 program: removes a record, lists the rest and confirms.
void delect_student(console& io, record_list<student>& list);

#endif  // CONSOLE_OPERATIONS_H_
