#include "platform/storage/WriterLock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "platform/storage/FileStore.hpp"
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

std::mutex& heldMutex() {
  static auto* m = new std::mutex();
  return *m;
}

// Whether the lock file on disk is still the one we locked: a folder that
// was removed and made again has a fresh lock file nobody holds.
bool stillOurs(const Held& h) {
  struct stat st {};
  return h.fd.valid() && ::stat(h.file.c_str(), &st) == 0 && st.st_dev == h.dev &&
         st.st_ino == h.ino;
}

// Locks lockFile into h (creating it), or says why not. Mutex held.
WriterLock::Result lock(Held& h, const std::filesystem::path& lockFile) {
  WriterLock::Result r;
  UniqueFd fd(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644));
  if (!fd.valid()) {
    r.error = "cannot open " + lockFile.string() + ": " + std::strerror(errno);
    return r;
  }
  if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) {
      r.status = WriterLock::Status::HeldElsewhere;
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
  r.status = WriterLock::Status::Held;
  return r;
}

void releaseHeld(Held& h) {
  h.fd.close();  // closing the descriptor drops the flock
  h.file.clear();
}

}  // namespace

WriterLock::Result WriterLock::acquire(const std::filesystem::path& lockFile) {
  // Files in memory are this process's alone: there is no other writer.
  if (FileStore::inMemory()) return Result{Status::Held, {}};
  std::lock_guard<std::mutex> guard(heldMutex());
  Held& h = held();
  if (h.file == lockFile && stillOurs(h)) return Result{Status::Held, {}};
  releaseHeld(h);
  return lock(h, lockFile);
}

WriterLock::Result WriterLock::retakeIn(const std::filesystem::path& dir) {
  std::lock_guard<std::mutex> guard(heldMutex());
  Held& h = held();
  if (!h.fd.valid() || h.file.parent_path() != dir || stillOurs(h)) return Result{Status::Held, {}};
  const std::filesystem::path file = h.file;
  h.fd.close();
  Result r = lock(h, file);
  if (r.status != Status::Held) h.file.clear();
  return r;
}

bool WriterLock::holds(const std::filesystem::path& lockFile) {
  std::lock_guard<std::mutex> guard(heldMutex());
  const Held& h = held();
  return h.fd.valid() && h.file == lockFile;
}

void WriterLock::release() {
  std::lock_guard<std::mutex> guard(heldMutex());
  releaseHeld(held());
}

}  // namespace platform
