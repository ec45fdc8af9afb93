/*
 * timed_run DIR STDIN STDOUT PROGRAM [ARGUMENT...]: runs PROGRAM, with the ARGUMENTs, in the working directory DIR with its
 * standard input read from the file STDIN and its standard output written to the file
 * STDOUT (both relative to the caller's directory or absolute), waits for it and prints
 * one line: the wall-clock time in nanoseconds, the peak resident set size in KiB, the
 * exit status (128 + signal number when it was killed) and the processor time (user and
 * system) in nanoseconds.
 *
 * A small C launcher rather than the calling script's own fork: a child forked from a
 * large interpreter would carry the interpreter's resident pages into its peak figure.
 */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char **argv) {
  if (argc < 5) {
    fprintf(stderr, "usage: timed_run DIR STDIN STDOUT PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  int in = open(argv[2], O_RDONLY | O_CLOEXEC);
  int out = open(argv[3], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (in < 0 || out < 0) {
    fprintf(stderr, "timed_run: %s\n", strerror(errno));
    return 2;
  }
  struct timespec start, end;
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t pid = fork();
  if (pid < 0) {
    fprintf(stderr, "timed_run: fork: %s\n", strerror(errno));
    return 2;
  }
  if (pid == 0) {
    if (chdir(argv[1]) != 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0) _exit(126);
    execv(argv[4], argv + 4);
    _exit(127);
  }
  int status;
  struct rusage usage;
  while (wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) {
      fprintf(stderr, "timed_run: wait4: %s\n", strerror(errno));
      return 2;
    }
  }
  clock_gettime(CLOCK_MONOTONIC, &end);
  long long ns =
      (long long)(end.tv_sec - start.tv_sec) * 1000000000LL + (end.tv_nsec - start.tv_nsec);
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  long long cpu_ns = ((long long)usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000000LL +
                     ((long long)usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1000LL;
  printf("%lld %ld %d %lld\n", ns, usage.ru_maxrss, code, cpu_ns);
  return 0;
}
