#include "records/record_file.h"

#include <cerrno>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "records/byte_stream_posix.h"
#include "records/text_buffer.h"
#include "records/token_reader.h"

namespace {

constexpr std::size_t kFileBuffer = 1 << 20;

// The seven fields separated by single spaces, followed by `end`.
template <class Class>
void put_fields(text_buffer& out, const basic_student<Class>& record, char end) {
  constexpr std::size_t kLongest = 128;  // seven numbers or texts and their spaces
  char* at = out.reserve(kLongest);
  at = text_buffer::write_field(at, record.no);
  *at++ = ' ';
  at = text_buffer::write_field(at, record.classno);
  *at++ = ' ';
  at = text_buffer::write_text(at, record.name);
  for (int32_t value : {record.on_hour, record.on_minute, record.off_hour, record.off_minute}) {
    *at++ = ' ';
    at = text_buffer::write_integer(at, value);
  }
  *at++ = end;
  out.commit(at);
}

// The sink of a new record file that is synced at the end. Each few megabytes written
// are handed to the disk at once (sync_file_range starts writing them and does not wait),
// so the disk works while the rest is formatted and the sync waits for little more than
// the last piece.
class early_writing_sink final : public byte_sink {
 public:
  explicit early_writing_sink(int fd) : fd_(fd), sink_(fd) {}
  bool write(std::string_view bytes) override {
    if (!sink_.write(bytes)) return false;
    written_ += static_cast<off_t>(bytes.size());
#ifdef SYNC_FILE_RANGE_WRITE
    if (written_ - started_ >= kPiece) {
      (void)::sync_file_range(fd_, started_, written_ - started_, SYNC_FILE_RANGE_WRITE);
      started_ = written_;
    }
#endif
    return true;
  }

 private:
  static constexpr off_t kPiece = off_t{4} << 20;
  int fd_;
  fd_sink sink_;
  off_t written_ = 0;
  off_t started_ = 0;  // what the disk was given so far
};

// Writes the records in the 1.0 form to `sink`.
bool write_all_on_one_line(const record_list<student10>& list, byte_sink& sink) {
  text_buffer out(sink, kFileBuffer);
  std::size_t left = list.size();
  for (const student10& record : list) put_fields(out, record, --left == 0 ? '\n' : ' ');
  if (list.empty()) out.put('\n');
  return out.flush();
}

// Where the record file's content really lives: the file itself, or the file a
// symbolic link of that name leads to.
std::filesystem::path resolve(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_symlink(path, error)) return path;
  std::filesystem::path target = std::filesystem::canonical(path, error);
  return error ? path : target;
}

// Writes in place, as to a device or a pipe that cannot be replaced.
bool write_in_place(const record_list<student10>& list, const std::filesystem::path& path) {
  unique_fd fd(::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
  if (fd.get() < 0) return false;
  fd_sink sink(fd.get());
  bool written = write_all_on_one_line(list, sink);
  return fd.close() && written;
}

}  // namespace

bool student_write(const record_list<student>& list, const std::filesystem::path& dir) {
  std::filesystem::path path = dir / kRecordFileName;
  unique_fd fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666));
  if (fd.get() < 0) return false;
  // A batch that cannot be written whole is taken back out, so that a full disk leaves
  // the file as it was instead of ending in part of a record.
  struct stat before;
  bool regular = ::fstat(fd.get(), &before) == 0 && S_ISREG(before.st_mode);
  fd_sink sink(fd.get());
  text_buffer out(sink, kFileBuffer);
  for (const student& record : list) put_fields(out, record, '\n');
  bool written = out.flush();
  if (!written && regular) (void)!::ftruncate(fd.get(), before.st_size);
  return fd.close() && written;
}

bool student_file(const record_list<student10>& list, const std::filesystem::path& dir) {
  std::filesystem::path path = resolve(dir / kRecordFileName);
  struct stat existing;
  bool exists = ::stat(path.c_str(), &existing) == 0;
  if (exists) {
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return false;
    if (S_ISDIR(existing.st_mode)) return false;
    if (!S_ISREG(existing.st_mode)) return write_in_place(list, path);
  }

  // The new content goes to a temporary file beside the old one, reaches the disk, and
  // only then takes the old one's place.
  std::string temporary = path.string() + ".XXXXXX";
  unique_fd fd(::mkostemp(temporary.data(), O_CLOEXEC));
  if (fd.get() < 0) return false;
  mode_t mode = 0666;
  if (exists) {
    mode = existing.st_mode & 07777;
    (void)!::fchown(fd.get(), existing.st_uid, existing.st_gid);  // only root may
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode &= ~mask;
  }
  early_writing_sink sink(fd.get());
  bool written = ::fchmod(fd.get(), mode) == 0 && write_all_on_one_line(list, sink) &&
                 ::fsync(fd.get()) == 0;
  written = fd.close() && written;
  if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  // Make the rename itself durable.
  std::filesystem::path parent = path.parent_path();
  unique_fd directory(::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.get() >= 0) ::fsync(directory.get());
  return true;
}

namespace {

// One record read token by token: the rules of the format, whatever the bytes are.
bool read_record_by_tokens(token_reader& tokens, student10& record) {
  auto number = [&tokens](int32_t& field) {
    return tokens.next_number(field) == token_reader::number_status::number;
  };
  auto text = [&tokens](text_field& field) {
    auto token = tokens.next();
    return token && field.assign(*token);
  };
  return number(record.no) && text(record.classno) && text(record.name) &&
         number(record.on_hour) && number(record.on_minute) && number(record.off_hour) &&
         number(record.off_minute);
}

// The loader's fast way through a record in the common form, all of it in the bytes the
// reader holds: numbers as token_reader::scan_number() takes them, texts of at most
// token_reader::kMaxToken bytes. The record is scanned once, straight from the buffer.
// It answers false as soon as anything is not of that form or the bytes run out, having
// taken nothing; the record is then read token by token, which decides.
class record_scanner {
 public:
  explicit record_scanner(std::string_view bytes)
      : begin_(bytes.data()), at_(begin_), end_(begin_ + bytes.size()) {}

  bool read(student10& record) {
    return number(record.no) && text(record.classno) && text(record.name) &&
           number(record.on_hour) && number(record.on_minute) && number(record.off_hour) &&
           number(record.off_minute);
  }
  std::size_t used() const { return static_cast<std::size_t>(at_ - begin_); }

 private:
  bool skip_space() {
    while (at_ < end_ && token_reader::space(*at_)) ++at_;
    return at_ < end_;
  }

  bool number(int32_t& field) {
    if (!skip_space()) return false;
    const char* past = token_reader::scan_number(at_, end_, field);
    if (!past) return false;
    at_ = past;
    return true;
  }

  bool text(text_field& field) {
    if (!skip_space()) return false;
    const char* at = at_;
    while (!token_reader::space(*at)) ++at;  // the byte behind the view stops it
    const auto length = static_cast<std::size_t>(at - at_);
    if (at == end_ || length > token_reader::kMaxToken) return false;
    std::string_view token(at_, length);
    at_ = at;
    return field.assign(token);
  }

  const char* begin_;
  const char* at_;
  const char* end_;
};

}  // namespace

bool read_record(token_reader& tokens, student10& record) {
  record_scanner scanner(tokens.buffered());
  if (scanner.read(record)) {
    tokens.consume(scanner.used());
    return true;
  }
  return read_record_by_tokens(tokens, record);
}

record_list<student10> studebt_open(const std::filesystem::path& dir) {
  record_list<student10> list;
  unique_fd fd(::open((dir / kRecordFileName).c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return list;
  fd_source source(fd.get());
  token_reader tokens(source);
  student10 record;
  while (read_record(tokens, record)) list.append(record);
  return list;
}
