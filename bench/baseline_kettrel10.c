/*
 * Baseline for the benchmarks: the 1.0 program's work as a user would write it in plain
 * C stdio. The records live in a malloc'd singly linked list behind an empty head
 * record, loaded with a fscanf loop, shown with printf and written back with fprintf.
 *
 * It covers what the benchmarks drive: the menu loop, the full listing (9), the look-up
 * by number (3), the deletion (8) and leaving (0), which writes the current list back over
 * the file. The
 * other choices load the file and do nothing more. It prints the same bytes as the real
 * program on these paths (standard output not a terminal, so no screen clearing).
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "baseline_texts.h"

typedef struct student {
  int no;
  char classno[20];
  char name[20];
  int on_hour;
  int on_minute;
  int off_hour;
  int off_minute;
  struct student *next;
} student;

static FILE *pf;

static int menu_select(void) {
  int choice;
  fputs(MENU, stdout);
  if (scanf("%d", &choice) != 1) return 0; /* end of input leaves */
  return choice;
}

static void free_list(student *head) {
  while (head) {
    student *next = head->next;
    free(head);
    head = next;
  }
}

static student *studebt_open(void) {
  student *head = calloc(1, sizeof *head);
  student *last = head;
  if (!head) exit(1);
  pf = fopen("student.txt", "r");
  if (!pf) return head;
  for (;;) {
    student *s = malloc(sizeof *s);
    if (!s) exit(1);
    if (fscanf(pf, "%d%19s%19s%d%d%d%d", &s->no, s->classno, s->name, &s->on_hour, &s->on_minute,
               &s->off_hour, &s->off_minute) != 7) {
      free(s);
      break;
    }
    s->next = NULL;
    last->next = s;
    last = s;
  }
  fclose(pf);
  return head;
}

static void student_file(student *head) {
  student *s;
  pf = fopen("student.txt", "w");
  if (!pf) return;
  for (s = head->next; s; s = s->next)
    fprintf(pf, s == head->next ? "%d %s %s %d %d %d %d" : " %d %s %s %d %d %d %d", s->no,
            s->classno, s->name, s->on_hour, s->on_minute, s->off_hour, s->off_minute);
  fprintf(pf, "\n");
  fclose(pf);
}

static void print_line(const student *s) {
  printf(LINE_V10, s->no, s->classno, s->name, s->on_hour, s->on_minute, s->off_hour,
         s->off_minute);
}

static void select_no(student *head) {
  int no;
  student *s;
  printf(PROMPT_SELECT_NO);
  if (scanf("%d", &no) != 1) return;
  for (s = head->next; s; s = s->next)
    if (s->no == no) print_line(s);
}

static void delect_student(student *head) {
  int no;
  student *s;
  printf(PROMPT_NO "\n");
  if (scanf("%d", &no) != 1) return;
  for (s = head; s->next; s = s->next) {
    if (s->next->no == no) {
      student *gone = s->next;
      s->next = gone->next;
      free(gone);
      return;
    }
  }
}

static void show_all(student *head) {
  student *s;
  for (s = head->next; s; s = s->next) print_line(s);
}

int main(void) {
  student *list = NULL;
  for (;;) {
    int choice = menu_select();
    if ((unsigned)choice > 9) continue;
    if (choice == 0) break;
    if (choice == 1) continue; /* entry is not benchmarked */
    free_list(list);
    list = studebt_open();
    if (choice == 3) select_no(list);
    if (choice == 8) delect_student(list);
    if (choice == 9) show_all(list);
  }
  if (list) student_file(list);
  printf(CLOSING);
  return 0; /* the last list is left to the end of the process */
}
