/* Preloaded into a program to make the calls on its regular files misbehave, or to
   record them, as LAB_SHIM says:
     read_error  every read() of a regular file after its first fails with EIO
     close_error every close() of a regular file closes it but reports EIO
     close_error_N  only the Nth close() of a regular file (from 1) does so
     trace       appends to the file LAB_SHIM_LOG one letter per call: W for a write()
                 to a regular file, S for fsync() or fdatasync(), M for a write() to
                 standard output that holds "student" (the entry message), o for any
                 other write() to standard output.
     hold_create an open() that creates "student.txt" exclusively returns only once the
                 file LAB_SHIM_GO exists: the creator is held back before its lock. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static const char* mode(void) {
  const char* value = getenv("LAB_SHIM");
  return value ? value : "";
}

static int regular(int fd) {
  struct stat status;
  return fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

/* Whether fd is the standard output, or a copy of it (the program writes through one). */
static int standard_output(int fd) {
  struct stat status, output;
  if (fd == STDOUT_FILENO) return 1;
  return fstat(fd, &status) == 0 && fstat(STDOUT_FILENO, &output) == 0 &&
         status.st_dev == output.st_dev && status.st_ino == output.st_ino;
}

static void note(char letter) {
  static int log = -1;
  static ssize_t (*real_write)(int, const void*, size_t);
  if (!real_write) real_write = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
  if (log < 0) {
    const char* path = getenv("LAB_SHIM_LOG");
    if (!path) return;
    log = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (log < 0) return;
  }
  real_write(log, &letter, 1);
}

ssize_t write(int fd, const void* buffer, size_t size) {
  static ssize_t (*real_write)(int, const void*, size_t);
  if (!real_write) real_write = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
  if (strcmp(mode(), "trace") == 0) {
    if (standard_output(fd)) {
      note(memmem(buffer, size, "student", 7) ? 'M' : 'o');
    } else if (regular(fd)) {
      note('W');
    }
  }
  return real_write(fd, buffer, size);
}

int fsync(int fd) {
  static int (*real_fsync)(int);
  if (!real_fsync) real_fsync = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
  if (strcmp(mode(), "trace") == 0) note('S');
  return real_fsync(fd);
}

int fdatasync(int fd) {
  static int (*real_fdatasync)(int);
  if (!real_fdatasync) real_fdatasync = (int (*)(int))dlsym(RTLD_NEXT, "fdatasync");
  if (strcmp(mode(), "trace") == 0) note('S');
  return real_fdatasync(fd);
}

ssize_t read(int fd, void* buffer, size_t size) {
  static ssize_t (*real_read)(int, void*, size_t);
  static int reads;
  if (!real_read) real_read = (ssize_t(*)(int, void*, size_t))dlsym(RTLD_NEXT, "read");
  if (strcmp(mode(), "read_error") == 0 && regular(fd) && reads++ > 0) {
    errno = EIO;
    return -1;
  }
  return real_read(fd, buffer, size);
}

int close(int fd) {
  static int (*real_close)(int);
  if (!real_close) real_close = (int (*)(int))dlsym(RTLD_NEXT, "close");
  static int closes;
  int failing = 0;
  if (regular(fd)) {
    ++closes;
    failing = strcmp(mode(), "close_error") == 0 ||
              (strncmp(mode(), "close_error_", 12) == 0 && atoi(mode() + 12) == closes);
  }
  int result = real_close(fd);
  if (failing) {
    errno = EIO;
    return -1;
  }
  return result;
}

/* Whether `path` names "student.txt" itself, in any folder. */
static int record_file(const char* path) {
  const char* name = strrchr(path, '/');
  return strcmp(name ? name + 1 : path, "student.txt") == 0;
}

static int held_create(const char* path, int flags, int fd) {
  if (fd >= 0 && (flags & O_CREAT) && (flags & O_EXCL) && strcmp(mode(), "hold_create") == 0 &&
      record_file(path)) {
    const char* go = getenv("LAB_SHIM_GO");
    while (go && access(go, F_OK) != 0) usleep(1000);
  }
  return fd;
}

int open(const char* path, int flags, ...) {
  static int (*real_open)(const char*, int, ...);
  if (!real_open) real_open = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, "open");
  va_list rest;
  va_start(rest, flags);
  mode_t permissions = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(rest, mode_t) : 0;
  va_end(rest);
  return held_create(path, flags, real_open(path, flags, permissions));
}

int openat(int folder, const char* path, int flags, ...) {
  static int (*real_openat)(int, const char*, int, ...);
  if (!real_openat) real_openat = (int (*)(int, const char*, int, ...))dlsym(RTLD_NEXT, "openat");
  va_list rest;
  va_start(rest, flags);
  mode_t permissions = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(rest, mode_t) : 0;
  va_end(rest);
  return held_create(path, flags, real_openat(folder, path, flags, permissions));
}

int open64(const char* path, int flags, ...) {
  va_list rest;
  va_start(rest, flags);
  mode_t permissions = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(rest, mode_t) : 0;
  va_end(rest);
  return open(path, flags, permissions);
}

int openat64(int folder, const char* path, int flags, ...) {
  va_list rest;
  va_start(rest, flags);
  mode_t permissions = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(rest, mode_t) : 0;
  va_end(rest);
  return openat(folder, path, flags, permissions);
}
