// The whole-file output rule: a temporary file beside the real name, renamed
// over it at the end. The table of open temporary files is this module's
// own: the exit and signal handlers must reach it, and a signal handler can
// only use fixed storage (no allocation, no locks), so each entry keeps its
// name in a plain character array.
#include "io/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace io {
namespace {

struct Pending {
  std::FILE *stream;  // nullptr: a free slot
  bool direct;        // written in place, nothing to rename
  char temp[4096];    // the temporary file
  char target[4096];  // the name it replaces
};

// Few programs write more than one file at a time; a stream that finds no
// free slot is written directly (the rule then does not hold for it).
constexpr int kSlots = 8;
Pending pending[kSlots];
volatile sig_atomic_t handlers_installed = 0;

void remove_temporaries() {
  for (Pending &p : pending)
    if (p.stream != nullptr && !p.direct) unlink(p.temp);
}

void on_signal(int sig) {
  remove_temporaries();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void install_handlers() {
  if (handlers_installed) return;
  handlers_installed = 1;
  std::atexit(remove_temporaries);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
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
    slot->direct = true;
  }
  return stream;
}

}  // namespace

std::FILE *open_output(const char *path) {
  install_handlers();
  Pending *slot = free_slot();
  const std::string target = rename_target(path);
  struct stat st;
  const bool exists = !target.empty() && stat(target.c_str(), &st) == 0;
  if (slot == nullptr || target.empty() || (exists && !S_ISREG(st.st_mode))) return open_direct(path, slot);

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
  if (!fits(temp)) return open_direct(path, slot);
  std::strcpy(slot->temp, temp.c_str());

  // The slot is taken before the file exists, so no signal can leave it behind.
  slot->direct = false;
  slot->stream = reinterpret_cast<std::FILE *>(slot);  // placeholder while opening
  const int fd = mkstemp(slot->temp);
  if (fd < 0) {
    slot->stream = nullptr;
    return open_direct(path, slot);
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
  const bool renamed = slot != nullptr && !slot->direct;
  int error = std::ferror(stream) != 0 ? EIO : 0;
  if (std::fflush(stream) != 0 && error == 0) error = errno;
  if (renamed && error == 0 && fsync(fileno(stream)) != 0) error = errno;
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
  if (!slot->direct) unlink(slot->temp);
  slot->stream = nullptr;
}

bool write_whole_file(const std::string &path, const std::string &text) {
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

bool same_file(const char *a, const char *b) {
  struct stat sa, sb;
  return stat(a, &sa) == 0 && stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace io
