#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/Durability.hpp"

namespace platform {

// Whole-file reads and crash-safe whole-file replacement over POSIX calls.
// Thread-safe: the main thread and the save writer's thread both call it;
// what it remembers of each path is behind one lock, held for a whole
// replace, so two replaces of one path never interleave. Two processes may
// replace one file at once (each has temporary files of its own). Every call
// opens, reads or writes, and closes its files before it returns; nothing is
// held open.
class FileStore {
 public:
  // From now on every call of this process works on files kept in its own
  // memory, and the disk is never touched: reads see what this process
  // replaced, keeps and syncs always succeed, and nothing outlives the
  // process. For a program that must leave nothing behind (the server's
  // verifier, which runs where it can open no file). Set once, before any
  // other call; there is no way back.
  static void keepInMemory();
  static bool inMemory();

  enum class ReadStatus { Ok, Missing, Failed };
  struct ReadResult {
    ReadStatus status = ReadStatus::Failed;
    std::vector<std::uint8_t> bytes;
    std::string error;  // what failed, for the log; empty when Ok or Missing
  };
  // Whether read() follows a symbolic link in the file's place: never for the
  // game's own files; a file the user names (a replay) may be a link.
  enum class Links { Refuse, Follow };
  // Reads the whole file; Missing when it or its directory does not exist.
  // Opens without blocking and (by default) without following a symbolic
  // link, so a FIFO or a link in the file's place cannot stall the game or
  // send it elsewhere; anything but a regular file fails (a directory, a
  // device), and so does a file larger than maxBytes, found from its size
  // before anything is read.
  static ReadResult read(const std::filesystem::path& path, std::size_t maxBytes,
                         Links links = Links::Refuse);

  enum class WriteStatus { Written, Unchanged, Failed };
  struct WriteResult {
    WriteStatus status = WriteStatus::Failed;
    std::string error;  // what failed, for the log; empty unless Failed
    // Failed the same way as the previous replace of this path, so a caller
    // that retries every frame can report a failure once, not every frame.
    bool repeated = false;
    // Where a kept file (see keep) was moved during this call; else empty.
    std::filesystem::path kept;
  };
  // Replaces the file's content: writes a temporary file with a name of its
  // own ("<path>.tmp-<pid>-<n>") in the same directory and renames it over
  // path, so a crash leaves the old content or the new, never a mix, and two
  // processes never write into one temporary file. A directory that vanished
  // is made again. On failure the old file is left as it was and the
  // temporary file is removed. When the bytes equal those of this process's
  // last successful replace of the same path and that file is still in place
  // (same inode, size and modification time), nothing is written
  // (Unchanged); a Durable call still syncs a file last written Fast.
  //
  // While a keep of path is pending, the file is moved aside first; until
  // that succeeds nothing replaces it (the call fails). A Fast call does not
  // try the move again, a Durable one does.
  static WriteResult replace(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                             Durability durability);

  struct KeepResult {
    bool kept = false;            // moved aside, or nothing was there to keep
    std::filesystem::path where;  // the new name, when something moved
    std::string error;            // why it could not move; the keep then stays pending
  };
  // Moves the file at path aside, under "<path>.<tag>" or, if that name is
  // taken by anything at all, "<path>.<tag>-2" up to "-99": a rename that
  // never replaces an entry, so no later event overwrites what was kept, and
  // a huge file costs nothing. The directory is synced after it. When the
  // move fails, the keep stays pending and replace() refuses to overwrite
  // the file until a later attempt succeeds.
  static KeepResult keep(const std::filesystem::path& path, std::string_view tag);
  // Whether a keep of path is still pending, and why its last attempt failed.
  static bool keepPending(const std::filesystem::path& path, std::string* error = nullptr);

  // Why files in dir cannot be replaced now: the error of a file there
  // whose last replace by this process failed, or whose keep cannot move it
  // yet; empty while every replace there works. Allocates nothing then.
  static std::string failureIn(const std::filesystem::path& dir);

  // Removes the file at path; nothing there is success too. Durable, like a
  // replace: the directory is synced after the removal, so it outlasts a
  // crash (and, in the browser, reaches IndexedDB as a durable write does).
  // Returns an error text when the file stays, else empty.
  static std::string remove(const std::filesystem::path& path, Durability durability);

  // Removes temporary files "<path>.tmp-*" left by a process that died while
  // writing. Only for the one writer of path.
  static void removeStaleTemporaries(const std::filesystem::path& path);

  // What a replace, a remove or a flush has just done to the disk, told step
  // by step to an observer: how a test checks their order (a file synced
  // before its rename, the directory after it) without timing anything.
  // path is the file the call is about (never a temporary name). Null:
  // nothing is told. Set while no other thread writes.
  enum class Step { SyncFile, Rename, SyncDirectory, Remove };
  using StepObserver = void (*)(Step step, const std::string& path);
  static void observeSteps(StepObserver observer);

  // Syncs every file this process replaced Fast and has not synced since, and
  // its directory. Returns an error text for the first failure, else empty.
  static std::string flush();
};

}  // namespace platform
