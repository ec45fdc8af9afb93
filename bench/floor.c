/*
 * floor replace: reads "student.txt" in the working directory to its end, writes the same
 * bytes to a new file beside it, brings that to the disk with fsync and renames it over
 * "student.txt".
 * floor append OUTPUT BATCH: writes the bytes of the file OUTPUT to standard output and
 * appends the bytes of the file BATCH to "student.txt" (created when missing), then
 * brings it to the disk with fsync.
 *
 * The least that the 1.0 write-back and the 3.0 entry must do with the disk, as bench/run
 * times it beside the programs: their floor. Exit status 0, or 1 when a call failed.
 */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

/* The whole content of the file `fd`, in a buffer the caller frees; NULL on failure. */
static char *read_all(int fd, size_t *size) {
  struct stat status;
  if (fstat(fd, &status) != 0) return NULL;
  size_t capacity = (size_t)status.st_size + 1;
  char *bytes = malloc(capacity);
  size_t used = 0;
  while (bytes) {
    if (used == capacity) {
      char *grown = realloc(bytes, capacity *= 2);
      if (!grown) break;
      bytes = grown;
    }
    ssize_t got = read(fd, bytes + used, capacity - used);
    if (got < 0) break;
    if (got == 0) {
      *size = used;
      return bytes;
    }
    used += (size_t)got;
  }
  free(bytes);
  return NULL;
}

static char *read_file(const char *path, size_t *size) {
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return NULL;
  char *bytes = read_all(fd, size);
  close(fd);
  return bytes;
}

static int write_all(int fd, const char *bytes, size_t size) {
  while (size > 0) {
    ssize_t put = write(fd, bytes, size);
    if (put < 0) return 0;
    bytes += put;
    size -= (size_t)put;
  }
  return 1;
}

static int replace(void) {
  size_t size;
  char *bytes = read_file("student.txt", &size);
  int fd = open("student.txt.new", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  int ok = bytes && fd >= 0 && write_all(fd, bytes, size) && fsync(fd) == 0;
  ok = fd >= 0 && close(fd) == 0 && ok && rename("student.txt.new", "student.txt") == 0;
  free(bytes);
  return ok;
}

/* Copies the whole file `path` to the end of `fd` inside the kernel, as the least a
 * writer of those bytes does. */
static int copy_file(const char *path, int fd) {
  int from = open(path, O_RDONLY | O_CLOEXEC);
  struct stat status;
  int ok = from >= 0 && fstat(from, &status) == 0;
  off_t left = ok ? status.st_size : 0;
  while (ok && left > 0) {
    ssize_t put = sendfile(fd, from, NULL, (size_t)left);
    ok = put > 0;
    left -= put;
  }
  if (from >= 0) close(from);
  return ok;
}

static int append(const char *output, const char *batch) {
  /* sendfile() does not write to a file opened with O_APPEND: the end is sought. */
  int fd = open("student.txt", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  int ok = fd >= 0 && lseek(fd, 0, SEEK_END) >= 0 && copy_file(output, STDOUT_FILENO) &&
           copy_file(batch, fd) && fsync(fd) == 0;
  return fd >= 0 && close(fd) == 0 && ok;
}

int main(int argc, char **argv) {
  if (argc == 2 && strcmp(argv[1], "replace") == 0) return replace() ? 0 : 1;
  if (argc == 4 && strcmp(argv[1], "append") == 0) return append(argv[2], argv[3]) ? 0 : 1;
  fprintf(stderr, "usage: floor replace | floor append OUTPUT BATCH\n");
  return 2;
}
