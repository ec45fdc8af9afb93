/*
 * Baseline for the benchmarks: the 3.0 program's entry as a user would write it in plain
 * C stdio. The dialogue is read with scanf and answered with printf into a malloc'd
 * singly linked list, the batch is appended to "student.txt" with fprintf, one record
 * per line, and the full listing is printed with printf.
 *
 * It covers what the benchmark drives: the menu loop, entry (1), the full listing (9)
 * and leaving (0); other choices do nothing. It prints the same bytes as the real
 * program on these paths (standard output not a terminal, so no screen clearing).
 */
#include <stdio.h>
#include <stdlib.h>

#include "baseline_texts.h"

typedef struct student {
  int no;
  int classno;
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

/* Takes records until the operator answers 0; a record cut short by the end of the
 * input is dropped. */
static student *create_student(void) {
  student *head = NULL, *last = NULL;
  int go_on = 1;
  while (go_on) {
    student *s = malloc(sizeof *s);
    if (!s) exit(1);
    printf(PROMPT_NO);
    if (scanf("%d", &s->no) != 1) {
      free(s);
      break;
    }
    printf(PROMPT_CLASS);
    if (scanf("%d", &s->classno) != 1) {
      free(s);
      break;
    }
    printf(PROMPT_NAME);
    if (scanf("%19s", s->name) != 1) {
      free(s);
      break;
    }
    printf(PROMPT_ON);
    if (scanf("%d%d", &s->on_hour, &s->on_minute) != 2) {
      free(s);
      break;
    }
    printf(PROMPT_OFF);
    if (scanf("%d%d", &s->off_hour, &s->off_minute) != 2) {
      free(s);
      break;
    }
    s->next = NULL;
    if (last)
      last->next = s;
    else
      head = s;
    last = s;
    printf(PROMPT_GO_ON);
    if (scanf("%d", &go_on) != 1) break;
  }
  return head;
}

static void student_write(student *list) {
  student *s;
  pf = fopen("student.txt", "a+");
  if (!pf) {
    printf("error!\n");
    exit(1);
  }
  for (s = list; s; s = s->next)
    fprintf(pf, "%d %d %s %d %d %d %d\n", s->no, s->classno, s->name, s->on_hour, s->on_minute,
            s->off_hour, s->off_minute);
  if (fclose(pf) != 0) {
    printf("error!\n");
    exit(1);
  }
}

static void free_list(student *list) {
  while (list) {
    student *next = list->next;
    free(list);
    list = next;
  }
}

static void show_all(student *list) {
  student *s;
  for (s = list; s; s = s->next)
    printf(LINE_LIST_V30, s->no, s->classno, s->name, s->on_hour, s->on_minute, s->off_hour,
           s->off_minute);
}

int main(void) {
  student *list = NULL;
  for (;;) {
    int choice = menu_select();
    if ((unsigned)choice > 9) continue;
    if (choice == 0) break;
    if (choice == 1) {
      student *batch = create_student();
      if (batch) {
        free_list(list);
        list = batch;
        student_write(list);
        printf(ENTRY_DONE);
      }
    }
    if (choice == 9) show_all(list);
  }
  printf(CLOSING);
  return 0; /* the last list is left to the end of the process */
}
