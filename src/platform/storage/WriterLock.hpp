#pragma once

#include <filesystem>
#include <string>

namespace platform {

// One writer per data folder: an exclusive flock on a lock file in it, held
// for the rest of the process (or until another folder is claimed). A second
// process asking for the same lock file learns that another one holds it and
// is expected to leave the folder's files alone. The lock goes with the
// process however it ends, so a crash never leaves the folder locked.
//
// The browser build has its own implementation (storage/page/): the page
// takes the origin's lock before the program starts, and a page that waits
// for it holds it once the first page has closed and its folder has been
// loaded again from the browser's storage.
// The desktop one is thread-safe: the main thread claims, the save
// writer's thread retakes (retakeIn).
class WriterLock {
 public:
  enum class Status { Held, HeldElsewhere, Failed };
  struct Result {
    Status status = Status::Failed;
    std::string error;  // why not Held, for the log
    // HeldElsewhere: the writer is another page of the same site in this
    // browser, not another process.
    bool inAnotherTab = false;
  };
  // Takes the lock on lockFile (created when missing), releasing any lock
  // this process held on another file. Held at once if already ours.
  static Result acquire(const std::filesystem::path& lockFile);
  // Whether this process holds the lock on lockFile.
  static bool holds(const std::filesystem::path& lockFile);
  // Takes the held lock again on a fresh lock file when dir is the folder of
  // the lock file this process holds and that file went with its folder (the
  // data cleared while the game runs). FileStore calls it the moment it
  // makes such a folder again, before writing into it, so no second copy can
  // become the folder's writer in between. Held when there is nothing to do.
  static Result retakeIn(const std::filesystem::path& dir);
  // Lets the held lock go (tests; a process never needs to).
  static void release();
};

}  // namespace platform
