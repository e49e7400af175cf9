#include "platform/storage/WriterLock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/storage/UniqueFd.hpp"

namespace platform {
namespace {

struct Held {
  std::filesystem::path file;
  UniqueFd fd;
  dev_t dev = 0;
  ino_t ino = 0;
};

Held& held() {
  // Never destroyed: the lock must outlast every save made during exit.
  static auto* h = new Held();
  return *h;
}

// Whether the lock file on disk is still the one we locked: a folder that
// was removed and made again has a fresh lock file nobody holds.
bool stillOurs(const Held& h) {
  struct stat st {};
  return h.fd.valid() && ::stat(h.file.c_str(), &st) == 0 && st.st_dev == h.dev &&
         st.st_ino == h.ino;
}

}  // namespace

WriterLock::Result WriterLock::acquire(const std::filesystem::path& lockFile) {
  Result r;
  Held& h = held();
  if (h.file == lockFile && stillOurs(h)) {
    r.status = Status::Held;
    return r;
  }
  release();
  UniqueFd fd(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644));
  if (!fd.valid()) {
    r.error = "cannot open " + lockFile.string() + ": " + std::strerror(errno);
    return r;
  }
  if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) {
      r.status = Status::HeldElsewhere;
      r.error = "another copy of the game is using " + lockFile.parent_path().string();
    } else {
      r.error = "cannot lock " + lockFile.string() + ": " + std::strerror(errno);
    }
    return r;
  }
  struct stat st {};
  ::fstat(fd.get(), &st);
  h.file = lockFile;
  h.fd = std::move(fd);
  h.dev = st.st_dev;
  h.ino = st.st_ino;
  r.status = Status::Held;
  return r;
}

bool WriterLock::holds(const std::filesystem::path& lockFile) {
  const Held& h = held();
  return h.fd.valid() && h.file == lockFile;
}

void WriterLock::release() {
  Held& h = held();
  h.fd.close();  // closing the descriptor drops the flock
  h.file.clear();
}

}  // namespace platform
