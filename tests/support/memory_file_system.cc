/*
 * Keeps each file as an inode holding its present content, its last synced content and the list of
 * changes between the two; writes and cuts go through inode::make(), which updates content and
 * list together. A path is turned into a folder and a name by folder_key() and find(), and open()
 * wraps the inode found in an open_description that duplicated handles share. Name changes touch
 * only a folder's `names` until sync_folder() copies them to `durable_names`, so content and names
 * become durable by separate calls. cut_power() rebuilds both from the durable side and raises
 * session_, which handles compare with their own on each call.
 */
#include "support/memory_file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <stdexcept>
#include <utility>

namespace support {

namespace fs = std::filesystem;

// A file: its content now, what its last sync made durable, and the changes made since,
// in order, which a power cut keeps a part of.
struct memory_file_system::inode {
  // Applying `unsynced` in order to `durable` gives `content`. Code that changes one of the three
  // must keep this true, or a power cut would leave bytes that no sequence of writes produced.
  struct change {
    bool cut = false;  // a cut to `at` bytes, else `bytes` written at `at`
    std::uint64_t at = 0;
    std::string bytes;
  };
  std::uint64_t number = 0;
  const std::uint64_t* device = nullptr;  // the file system's, which a remount changes
  std::string content;
  std::string durable;
  std::vector<change> unsynced;
  std::int64_t modified = 0;
  bool read_only = false;
  std::uint64_t exclusive = 0;     // the open file that holds it so, 0 for none
  std::set<std::uint64_t> shared;  // the open files that hold it shared
  int opened = 0;                  // its open files in the session `opened_in`
  std::uint64_t opened_in = 0;

  // Used both for the live content and for the replay after a power cut, so the two treat a step
  // alike. A cut beyond the end lengthens the file with zero bytes.
  static void apply(std::string& content, const change& step) {
    if (step.cut) {
      content.resize(step.at);
      return;
    }
    // A write beyond the end fills the gap with zeros first, since replace() throws for a position
    // past the size. With 4 bytes held and a write at 10, bytes 4 to 9 become zero.
    if (content.size() < step.at) content.resize(step.at, '\0');
    content.replace(step.at, step.bytes.size(), step.bytes);
  }
  // The step is applied before it is moved into the list, as the move may empty its bytes.
  void make(change step, std::int64_t tick) {
    apply(content, step);
    unsynced.push_back(std::move(step));
    modified = tick;
  }
  // What the disk holds after a power cut.
  std::string after_power_cut(power_loss how) const {
    std::string kept = durable;
    if (how == power_loss::lose_unsynced) return kept;
    std::uint64_t total = 0;
    for (const change& step : unsynced) total += step.bytes.size();
    // Only written bytes count, and an odd total rounds down. Writes of 4 and 6 bytes give a
    // budget of 5: the first is kept whole and one byte of the second. When the list holds cuts
    // alone, the budget is 0 and none of them is kept.
    const std::uint64_t budget = total / 2;
    std::uint64_t spent = 0;
    // Each step is copied, since the last one kept may be shortened and the list itself must stay
    // as it is.
    for (change step : unsynced) {
      if (spent >= budget) break;
      // A cut costs nothing, so it is kept as long as budget remains. After an overwrite, a cut to
      // 0 followed by a write of 10 bytes, the disk holds the first 5 new bytes and nothing of the
      // old content.
      if (!step.cut) {
        step.bytes.resize(std::min<std::uint64_t>(step.bytes.size(), budget - spent));
        spent += step.bytes.size();
      }
      apply(kept, step);
    }
    return kept;
  }
  fs_info describe() const {
    fs_info info;
    info.what = fs_info::kind::regular;
    info.identity = {*device, number, content.size(), modified, 0};
    return info;
  }
  // Does nothing for an open file that holds no lock, so callers need not check first.
  void release(std::uint64_t file) {
    if (exclusive == file) exclusive = 0;
    shared.erase(file);
  }
};

namespace {

fs_error error(fs_errc kind, fs_call call, const fs::path& path, int code) {
  return fs_error{kind, call, path, code};
}

// The folder's key: its path in generic form, "." for the current one.
std::string folder_key(const fs::path& folder) {
  // Normalising makes "logs", "./logs" and "logs/" the same key. An empty path, which is the
  // parent of a bare name, becomes ".".
  std::string key = folder.lexically_normal().generic_string();
  // The size check keeps the root "/" from turning into an empty key.
  if (key.size() > 1 && key.back() == '/') key.pop_back();
  return key.empty() ? "." : key;
}

// What the handles of one open file share: the file, the lock and the position.
struct open_description {
  std::shared_ptr<memory_file_system::inode> node;
  fs::path path;
  std::uint64_t id = 0;       // the lock's holder
  std::uint64_t session = 0;  // the power cut it came before
  bool readable = false;
  bool writable = false;
  bool at_end = false;  // writes go to the end, else to the position
  std::uint64_t position = 0;
  // Counts the open_file objects on this description; the lock is released when it falls to 0.
  int handles = 0;
};

}  // namespace

// One handle. Whether it is closed is its own state; position, lock and access rights are in the
// shared description, so reading through a duplicate moves the position of the original too.
class memory_file_system::open_file final : public fs_file {
 public:
  open_file(memory_file_system& files, std::shared_ptr<open_description> description)
      : files_(files), open_(std::move(description)) {
    ++open_->handles;
  }
  ~open_file() override { let_go(); }

  fs_result<std::size_t> read(std::span<char> into) override {
    // read_at() leaves the position alone, so it is moved here, and only by the bytes really
    // taken.
    fs_result<std::size_t> taken = read_at(open_->position, into);
    if (taken) open_->position += *taken;
    return taken;
  }
  fs_result<std::size_t> read_at(std::uint64_t offset, std::span<char> into) override {
    if (fs_status status = usable(fs_call::read); !status) return status.error();
    if (!open_->readable) return error(fs_errc::other, fs_call::read, open_->path, EBADF);
    const std::string& content = open_->node->content;
    // An offset at or past the end is an end of file, reported as 0 bytes and no error. The test
    // also keeps the subtraction below from wrapping around.
    if (offset >= content.size() || into.empty()) return std::size_t{0};
    const std::size_t taken = std::min<std::size_t>(into.size(), content.size() - offset);
    std::memcpy(into.data(), content.data() + offset, taken);
    return taken;
  }
  fs_result<std::size_t> write(std::string_view bytes) override {
    if (fs_status status = usable(fs_call::write); !status) return status.error();
    if (!open_->writable) return error(fs_errc::other, fs_call::write, open_->path, EBADF);
    // The end is looked up at each write, so two files open for appending on one inode never
    // overwrite each other's bytes.
    const std::uint64_t at = open_->at_end ? open_->node->content.size() : open_->position;
    open_->node->make({false, at, std::string(bytes)}, ++files_.clock_);
    open_->position = at + bytes.size();
    return bytes.size();
  }
  fs_status sync(sync_kind) override {
    if (fs_status status = usable(fs_call::sync); !status) return status;
    // Covers the whole inode, including what other open files wrote to it. The file's name is not
    // covered: a new file that was synced is still lost in a power cut if its folder was not.
    open_->node->durable = open_->node->content;
    open_->node->unsynced.clear();
    return {};
  }
  fs_result<fs_info> info() override {
    if (fs_status status = usable(fs_call::info); !status) return status.error();
    return open_->node->describe();
  }
  fs_status lock(lock_kind kind, lock_wait) override {
    if (fs_status status = usable(fs_call::lock); !status) return status;
    inode& node = *open_->node;
    const std::uint64_t id = open_->id;
    // The caller's own hold is no obstacle, so a shared lock can become exclusive, or the reverse,
    // through the same open file or its duplicates.
    const bool others_share = std::any_of(node.shared.begin(), node.shared.end(),
                                          [id](std::uint64_t holder) { return holder != id; });
    if ((node.exclusive != 0 && node.exclusive != id) ||
        (kind == lock_kind::exclusive && others_share)) {
      return error(fs_errc::busy, fs_call::lock, open_->path, EWOULDBLOCK);
    }
    // The old hold goes only after the conflict check, so a request that fails busy leaves the
    // caller with the lock it had.
    node.release(id);
    if (kind == lock_kind::exclusive) {
      node.exclusive = id;
    } else {
      node.shared.insert(id);
    }
    return {};
  }
  fs_status cut(std::uint64_t length) override {
    if (fs_status status = usable(fs_call::cut); !status) return status;
    if (!open_->writable) return error(fs_errc::other, fs_call::cut, open_->path, EINVAL);
    // The position stays where it was, even if it is now past the end.
    open_->node->make({true, length, {}}, ++files_.clock_);
    return {};
  }
  fs_status close() override {
    // The status must be taken before let_go(), which marks the handle closed and would turn every
    // result into EBADF. A handle from before a power cut reports EIO and is closed all the same.
    fs_status status = usable(fs_call::close);
    let_go();
    return status;
  }
  fs_result<std::unique_ptr<fs_file>> duplicate() override {
    if (fs_status status = usable(fs_call::duplicate); !status) return status.error();
    return std::unique_ptr<fs_file>(std::make_unique<open_file>(files_, open_));
  }

 private:
  // A handle closed, or open from before a power cut, fails every call.
  fs_status usable(fs_call call) const {
    if (closed_) return error(fs_errc::other, call, open_->path, EBADF);
    if (open_->session != files_.session_) return error(fs_errc::other, call, open_->path, EIO);
    return {};
  }
  // Closes the handle; the last of an open file lets its lock go.
  void let_go() {
    if (closed_) return;
    closed_ = true;
    if (--open_->handles > 0) return;
    // Ids are never reused, so a handle that outlived a power cut cannot release a lock taken
    // afterwards on the same inode.
    open_->node->release(open_->id);
    // The count belongs to the session in `opened_in`. A handle from an earlier session must not
    // lower the count of files opened since.
    if (open_->node->opened_in == open_->session) --open_->node->opened;
  }

  memory_file_system& files_;
  std::shared_ptr<open_description> open_;
  bool closed_ = false;
};

memory_file_system::memory_file_system() { make_folder("."); }
memory_file_system::~memory_file_system() = default;

memory_file_system::place memory_file_system::find(const fs::path& path) {
  // "./a.txt" and "a.txt" both give the folder "." and the name "a.txt". The pointer returned
  // stays valid when folders are added, as a std::map does not move its elements.
  const fs::path normal = path.lexically_normal();
  auto folder = folders_.find(folder_key(normal.parent_path()));
  return {folder == folders_.end() ? nullptr : &folder->second, normal.filename().generic_string()};
}

std::shared_ptr<memory_file_system::inode> memory_file_system::file_at(const fs::path& path) {
  place at = find(path);
  if (at.in == nullptr) return nullptr;
  auto name = at.in->names.find(at.name);
  return name == at.in->names.end() ? nullptr : name->second;
}

std::shared_ptr<memory_file_system::inode> memory_file_system::new_inode() {
  auto node = std::make_shared<inode>();
  node->number = next_inode_++;
  if (reuse_inodes_) {
    // The lowest number that no name and no open file holds any longer, as a disk gives.
    for (auto& [number, issued] : issued_) {
      // A weak pointer expires once no name and no open file refers to the inode. The durable
      // names count as well: a removed file keeps its number until its folder is synced.
      if (issued.expired()) {
        node->number = number;
        // Gives back the number drawn above. With 1 to 3 issued and 2 free, the new file gets 2
        // and the next fresh number is still 4.
        --next_inode_;
        break;
      }
    }
  }
  node->device = &device_;
  node->modified = ++clock_;
  issued_[node->number] = node;
  return node;
}

std::unique_ptr<fs_file> memory_file_system::open_inode(std::shared_ptr<inode> node,
                                                        const fs::path& path, open_mode mode) {
  auto description = std::make_shared<open_description>();
  description->node = std::move(node);
  description->path = path;
  description->id = next_file_++;
  description->session = session_;
  // The create modes allow both reading and writing.
  description->readable = mode != open_mode::append_only && mode != open_mode::overwrite;
  description->writable = mode != open_mode::read;
  description->at_end = mode != open_mode::overwrite;
  inode& opened = *description->node;
  // Counts left from before a power cut are dropped here, at the first open of the new session,
  // rather than by cut_power(). Code that reads `opened` must therefore compare `opened_in` first.
  if (opened.opened_in != session_) {
    opened.opened = 0;
    opened.opened_in = session_;
  }
  ++opened.opened;
  return std::make_unique<open_file>(*this, std::move(description));
}

fs_result<std::unique_ptr<fs_file>> memory_file_system::open(const fs::path& path, open_mode mode) {
  if (folders_.count(folder_key(path)) != 0) {
    return error(fs_errc::is_directory, fs_call::open, path, EISDIR);
  }
  place at = find(path);
  if (at.in == nullptr) return error(fs_errc::not_found, fs_call::open, path, ENOENT);
  std::shared_ptr<inode> node = file_at(path);
  // The two create modes behave alike here, since a file made by create_new is readable already.
  if (mode == open_mode::create_readable) mode = open_mode::create_new;
  if (mode == open_mode::create_new) {
    if (node) return error(fs_errc::exists, fs_call::open, path, EEXIST);
    node = new_inode();
    at.in->names[at.name] = node;
  }
  if (!node) return error(fs_errc::not_found, fs_call::open, path, ENOENT);
  if (mode != open_mode::read && mode != open_mode::create_new && node->read_only) {
    return error(fs_errc::access_denied, fs_call::open, path, EACCES);
  }
  // Emptying the file is an unsynced change like any other, so a power cut before the next sync
  // can bring the old content back.
  if (mode == open_mode::overwrite) node->make({true, 0, {}}, ++clock_);
  return open_inode(std::move(node), path, mode);
}

// Names count up, as in "a.txt.tmp1" and then "a.txt.tmp2", and the loop passes over names already
// in the folder. The counter also runs on across power cuts. The new name is not durable until the
// folder is synced.
fs_result<fs_temporary> memory_file_system::create_temporary(const fs::path& path, const fs_info*) {
  place at = find(path);
  if (at.in == nullptr) {
    return error(fs_errc::not_found, fs_call::create_temporary, folder_of(path), ENOENT);
  }
  std::string name;
  do {
    name = at.name + ".tmp" + std::to_string(next_temporary_++);
  } while (at.in->names.count(name) != 0);
  std::shared_ptr<inode> node = new_inode();
  at.in->names[name] = node;
  const fs::path temporary = path.parent_path() / name;
  return fs_temporary{open_inode(std::move(node), temporary, open_mode::create_new), temporary};
}

fs_result<fs_info> memory_file_system::info(const fs::path& path) {
  if (folders_.count(folder_key(path)) != 0) {
    fs_info folder;
    folder.what = fs_info::kind::directory;
    return folder;
  }
  std::shared_ptr<inode> node = file_at(path);
  if (!node) return error(fs_errc::not_found, fs_call::info, path, ENOENT);
  return node->describe();
}

fs_result<fs::path> memory_file_system::resolve(const fs::path& path) { return path; }

fs_status memory_file_system::may_write(const fs::path& path) {
  if (folders_.count(folder_key(path)) != 0) return {};
  std::shared_ptr<inode> node = file_at(path);
  if (!node) return error(fs_errc::not_found, fs_call::may_write, path, ENOENT);
  if (node->read_only) return error(fs_errc::access_denied, fs_call::may_write, path, EACCES);
  return {};
}

// Changes only the present names. For a file moved between two folders, each folder needs its own
// sync: with only the target synced, a power cut leaves the file under both names; with only the
// source synced, under neither.
fs_status memory_file_system::rename(const fs::path& from, const fs::path& to, rename_mode mode) {
  place source = find(from);
  place target = find(to);
  if (folders_.count(folder_key(to)) != 0) {
    return error(fs_errc::is_directory, fs_call::rename, to, EISDIR);
  }
  std::shared_ptr<inode> node = file_at(from);
  if (!node || target.in == nullptr)
    return error(fs_errc::not_found, fs_call::rename, from, ENOENT);
  std::shared_ptr<inode> replaced = file_at(to);
  // Two names of one inode, or a file renamed to itself: succeeds and leaves both names in place,
  // as POSIX rename() does.
  if (replaced == node) return {};
  if (replaced && mode == rename_mode::not_replacing) {
    return error(fs_errc::exists, fs_call::rename, to, EEXIST);
  }
  // Any open handle of this session blocks the replacement, including one that only reads.
  if (replaced && !replaces_open_ && replaced->opened_in == session_ && replaced->opened > 0) {
    return error(fs_errc::access_denied, fs_call::rename, to, EACCES);
  }
  source.in->names.erase(source.name);
  // The replaced inode loses this name but lives on for handles still open on it, and for
  // `durable_names` until the folder is synced.
  target.in->names[target.name] = std::move(node);
  return {};
}

fs_status memory_file_system::link(const fs::path& existing, const fs::path& name) {
  std::shared_ptr<inode> node = file_at(existing);
  place at = find(name);
  if (!node || at.in == nullptr)
    return error(fs_errc::not_found, fs_call::rename, existing, ENOENT);
  if (file_at(name) || folders_.count(folder_key(name)) != 0) {
    return error(fs_errc::exists, fs_call::rename, name, EEXIST);
  }
  // Both names share one inode, so content, locks and the read-only flag are common to them.
  at.in->names[at.name] = std::move(node);
  return {};
}

fs_status memory_file_system::remove(const fs::path& path) {
  if (folders_.count(folder_key(path)) != 0) {
    return error(fs_errc::is_directory, fs_call::remove, path, EISDIR);
  }
  place at = find(path);
  if (!file_at(path)) return error(fs_errc::not_found, fs_call::remove, path, ENOENT);
  // Handles still open keep working on the inode, and until the folder is synced a power cut
  // brings the name back.
  at.in->names.erase(at.name);
  return {};
}

fs_status memory_file_system::sync_folder(const fs::path& folder) {
  auto found = folders_.find(folder_key(folder));
  if (found == folders_.end())
    return error(fs_errc::not_found, fs_call::sync_folder, folder, ENOENT);
  // Makes creations, renames and removals in this folder durable together. The content of the
  // files is left to their own sync.
  found->second.durable_names = found->second.names;
  return {};
}

// A folder that exists already keeps its files.
void memory_file_system::make_folder(const fs::path& folder) { folders_[folder_key(folder)]; }

// Puts a new inode under the name, so a handle open on an earlier file there goes on seeing the
// old content. Other names of the folder that are not yet durable stay so.
void memory_file_system::put(const fs::path& path, std::string_view content) {
  place at = find(path);
  if (at.in == nullptr) throw std::logic_error("no folder for " + path.generic_string());
  std::shared_ptr<inode> node = new_inode();
  node->content = node->durable = std::string(content);
  at.in->names[at.name] = node;
  at.in->durable_names[at.name] = node;
}

void memory_file_system::set_read_only(const fs::path& path, bool read_only) {
  std::shared_ptr<inode> node = file_at(path);
  if (!node) throw std::logic_error("no file " + path.generic_string());
  // Looked at by open() and may_write() only: handles already open can still write, and the file
  // can be renamed or removed.
  node->read_only = read_only;
}

// Repeats the lookup of find(), which is not const because it hands out a folder that can be
// changed.
std::optional<std::string> memory_file_system::content(const fs::path& path) const {
  const fs::path normal = path.lexically_normal();
  auto folder = folders_.find(folder_key(normal.parent_path()));
  if (folder == folders_.end()) return std::nullopt;
  auto name = folder->second.names.find(normal.filename().generic_string());
  if (name == folder->second.names.end()) return std::nullopt;
  return name->second->content;
}

std::vector<std::string> memory_file_system::names(const fs::path& folder) const {
  std::vector<std::string> names;
  auto found = folders_.find(folder_key(folder));
  if (found == folders_.end()) return names;
  for (const auto& [name, node] : found->second.names) names.push_back(name);
  return names;
}

// Walks the durable names, so a file whose name never became durable disappears even if its
// content was synced.
void memory_file_system::cut_power(power_loss how) {
  std::set<inode*> kept;
  for (auto& [key, folder] : folders_) {
    for (auto& [name, node] : folder.durable_names) {
      // A file with several durable names is dealt with once.
      if (!kept.insert(node.get()).second) continue;
      std::string content = node->after_power_cut(how);
      // The modification time moves only if the content did, so a fully synced file looks
      // untouched afterwards.
      if (content != node->content) node->modified = ++clock_;
      node->content = node->durable = std::move(content);
      node->unsynced.clear();
      node->exclusive = 0;
      node->shared.clear();
    }
    folder.names = folder.durable_names;
  }
  ++session_;
}

}  // namespace support
