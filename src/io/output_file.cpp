// The whole-file output rule: a temporary file beside the real name, renamed
// over it at the end; where no temporary file can be made, the whole output
// in memory, written under the name at the end. The table of open temporary
// files is this module's own: the exit and signal handlers must reach it,
// and a signal handler can only use fixed storage (no allocation, no locks),
// so each entry keeps its name in a plain character array.
#include "io/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace io {
namespace {

// Set by sync_later(): outputs are not synced one by one.
bool sync_deferred = false;

enum class Mode { kTemporary, kDirect, kMemory };

struct Pending {
  std::FILE *stream;  // nullptr: a free slot
  Mode mode;          // kDirect: written in place, nothing to rename
  char temp[4096];    // the temporary file
  char target[4096];  // the name it replaces (kMemory: the name written at the close)
  char *buffer;       // kMemory: what was written, once the stream is closed
  std::size_t size;
};

// Files no output may replace, and what each is, for the refusal.
struct Protected {
  dev_t device;
  ino_t inode;
  std::string what;
};
std::vector<Protected> protected_files;

// Few programs write more than one file at a time; a stream that finds no
// free slot is written directly (the rule then does not hold for it).
constexpr int kSlots = 8;
Pending pending[kSlots];
bool exit_handler_installed = false;

void remove_temporaries() {
  for (Pending &p : pending)
    if (p.stream != nullptr && p.mode == Mode::kTemporary) unlink(p.temp);
}

// Every signal that ends a process by default and that a handler can catch.
constexpr int kEndingSignals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1,
    SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGVTALRM, SIGPROF, SIGSYS,
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

void on_signal(int sig) {
  remove_temporaries();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

// Called at every open: a disposition put back to the default since the
// last call (a child process, a library) gets the handler again.
void install_handlers() {
  if (!exit_handler_installed) {
    exit_handler_installed = true;
    std::atexit(remove_temporaries);
  }
  // Past a file-size limit a write fails (EFBIG) and is reported like a full
  // disc, instead of the process being killed with its temporary file left.
  struct sigaction xfsz {};
  if (sigaction(SIGXFSZ, nullptr, &xfsz) == 0 && xfsz.sa_handler == SIG_DFL) std::signal(SIGXFSZ, SIG_IGN);
  for (int sig : kEndingSignals) {
    struct sigaction old {};
    // A signal that the caller ignores (nohup) stays ignored.
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) {
      struct sigaction action {};
      action.sa_handler = on_signal;
      sigemptyset(&action.sa_mask);
      sigaction(sig, &action, nullptr);
    }
  }
}

Pending *free_slot() {
  for (Pending &p : pending)
    if (p.stream == nullptr) return &p;
  return nullptr;
}

Pending *slot_of(std::FILE *stream) {
  for (Pending &p : pending)
    if (stream != nullptr && p.stream == stream) return &p;
  return nullptr;
}

bool fits(const std::string &s) { return s.size() < sizeof(Pending::temp); }

mode_t creation_mode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// The name the rename must replace: a link's target, else the name itself.
// Empty when a link leads nowhere (then the name is written directly).
std::string rename_target(const char *path) {
  struct stat st;
  if (lstat(path, &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char *resolved = realpath(path, nullptr);
  if (resolved == nullptr) return "";
  std::string target = resolved;
  std::free(resolved);
  return target;
}

std::FILE *open_direct(const char *path, Pending *slot) {
  std::FILE *stream = std::fopen(path, "w");
  if (stream != nullptr && slot != nullptr) {
    slot->stream = stream;
    slot->mode = Mode::kDirect;
  }
  return stream;
}

// Where no temporary file can be made beside the name (a directory the user
// cannot write), the output is kept in memory and the name opened only when
// it is complete, so a run that fails before then leaves the file as it was.
// The name must be writable now: fopen's answer, without touching the file.
std::FILE *open_in_memory(const char *path, Pending *slot) {
  if (std::strlen(path) >= sizeof(Pending::target)) {
    errno = ENAMETOOLONG;
    return nullptr;
  }
  const int fd = open(path, O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (fd >= 0) {
    close(fd);
  } else if (errno != ENOENT) {
    return nullptr;
  } else {
    // A new name in a directory without write permission cannot be made.
    const std::string name = path;
    const std::size_t slash = name.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "." : name.substr(0, slash + 1);
    if (access(dir.c_str(), W_OK) != 0) return nullptr;
  }
  slot->buffer = nullptr;
  slot->size = 0;
  std::FILE *stream = open_memstream(&slot->buffer, &slot->size);
  if (stream == nullptr) return nullptr;
  std::strcpy(slot->target, path);
  slot->mode = Mode::kMemory;
  slot->stream = stream;
  return stream;
}

// Writes what a memory stream holds under its name; the stream is closed.
int close_memory(std::FILE *stream, Pending *slot, int error) {
  if (std::fclose(stream) != 0 && error == 0) error = errno;
  if (error == 0) {
    std::FILE *out = std::fopen(slot->target, "w");
    if (out == nullptr) {
      error = errno;
    } else {
      if (std::fwrite(slot->buffer, 1, slot->size, out) != slot->size) error = errno != 0 ? errno : EIO;
      if (std::fflush(out) != 0 && error == 0) error = errno;
      if (error == 0 && !sync_deferred && fsync(fileno(out)) != 0 && errno != EINVAL && errno != EROFS) error = errno;
      if (std::fclose(out) != 0 && error == 0) error = errno;
    }
  }
  std::free(slot->buffer);
  slot->buffer = nullptr;
  return error;
}

}  // namespace

std::FILE *open_output(const char *path) {
  install_handlers();
  if (!refusal(path).empty()) {
    errno = EEXIST;
    return nullptr;
  }
  Pending *slot = free_slot();
  const std::string target = rename_target(path);
  struct stat st;
  const bool exists = !target.empty() && stat(target.c_str(), &st) == 0;
  if (slot == nullptr || (exists && !S_ISREG(st.st_mode))) return open_direct(path, slot);
  if (target.empty()) return open_in_memory(path, slot);

  // A file that cannot be written must not be replaced by a rename either.
  if (exists) {
    const int fd = open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return nullptr;
    close(fd);
  }

  const std::size_t slash = target.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string temp = dir + "." + base + ".XXXXXX";
  if (!fits(temp)) return open_in_memory(path, slot);
  std::strcpy(slot->temp, temp.c_str());

  // The slot is taken before the file exists, so no signal can leave it behind.
  slot->mode = Mode::kTemporary;
  slot->stream = reinterpret_cast<std::FILE *>(slot);  // placeholder while opening
  const int fd = mkstemp(slot->temp);
  if (fd < 0) {
    slot->stream = nullptr;
    return open_in_memory(path, slot);
  }
  std::strcpy(slot->target, target.c_str());
  const mode_t mode = exists ? (st.st_mode & 07777) : creation_mode();
  std::FILE *stream = fchmod(fd, mode) == 0 ? fdopen(fd, "w") : nullptr;
  if (stream == nullptr) {
    const int saved = errno;
    close(fd);
    unlink(slot->temp);
    slot->stream = nullptr;
    errno = saved;
    return nullptr;
  }
  slot->stream = stream;
  return stream;
}

bool close_output(std::FILE *stream) {
  Pending *slot = slot_of(stream);
  int error = std::ferror(stream) != 0 ? EIO : 0;
  if (slot != nullptr && slot->mode == Mode::kMemory) {
    error = close_memory(stream, slot, error);
    slot->stream = nullptr;
    errno = error;
    return error == 0;
  }
  const bool renamed = slot != nullptr && slot->mode == Mode::kTemporary;
  if (std::fflush(stream) != 0 && error == 0) error = errno;
  if (renamed && error == 0 && !sync_deferred && fsync(fileno(stream)) != 0) error = errno;
  if (std::fclose(stream) != 0 && error == 0) error = errno;
  if (renamed) {
    if (error == 0 && std::rename(slot->temp, slot->target) != 0) error = errno;
    if (error != 0) unlink(slot->temp);
  }
  if (slot != nullptr) slot->stream = nullptr;
  errno = error;
  return error == 0;
}

void discard_output(std::FILE *stream) {
  Pending *slot = slot_of(stream);
  std::fclose(stream);
  if (slot == nullptr) return;
  if (slot->mode == Mode::kTemporary) unlink(slot->temp);
  if (slot->mode == Mode::kMemory) {
    std::free(slot->buffer);
    slot->buffer = nullptr;
  }
  slot->stream = nullptr;
}

bool write_whole_file(const std::string &path, const std::string &text) {
  install_handlers();
  if (path.empty() || path == "-") {
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    return std::fflush(stdout) == 0 && written;
  }
  std::FILE *out = open_output(path.c_str());
  if (out == nullptr) return false;
  if (std::fwrite(text.data(), 1, text.size(), out) != text.size()) {
    const int error = errno;
    discard_output(out);
    errno = error;
    return false;
  }
  return close_output(out);
}

void protect(const std::string &path, const std::string &what) {
  struct stat st;
  const int found = path == "-" ? fstat(0, &st) : stat(path.c_str(), &st);
  // Standard input protects the file it reads from, not a terminal or a pipe.
  if (found != 0 || (path == "-" && !S_ISREG(st.st_mode))) return;
  protected_files.push_back({st.st_dev, st.st_ino, what});
}

std::string protected_as(const std::string &path) {
  struct stat st;
  if (path.empty() || path == "-" || stat(path.c_str(), &st) != 0) return "";
  for (const Protected &p : protected_files)
    if (p.device == st.st_dev && p.inode == st.st_ino) return p.what;
  return "";
}

std::string refusal(const std::string &path) {
  const std::string what = protected_as(path);
  return what.empty() ? "" : "is " + what + "; choose another output file";
}

void sync_later() { sync_deferred = true; }

bool sync_files(const std::vector<std::string> &paths) {
#ifdef __linux__
  // All on one file system: one wait for the whole of it, where a wait per
  // file would commit the file system's journal once for each.
  if (!paths.empty()) {
    const int fd = open(paths.front().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat first {};
    bool one = fstat(fd, &first) == 0;
    for (std::size_t i = 1; one && i < paths.size(); i++) {
      struct stat other {};
      one = stat(paths[i].c_str(), &other) == 0 && other.st_dev == first.st_dev;
    }
    const bool synced = one && syncfs(fd) == 0;
    const int error = errno;
    close(fd);
    if (one) {
      errno = error;
      return synced;
    }
  }
#endif
  for (const std::string &path : paths) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
    const int error = errno;
    close(fd);
    if (!synced) {
      errno = error;
      return false;
    }
  }
  return true;
}

void forget_protected() { protected_files.clear(); }

bool same_file(const char *a, const char *b) {
  struct stat sa, sb;
  return stat(a, &sa) == 0 && stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace io
