#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/storage/Durability.hpp"

namespace platform {

// Whole-file reads and crash-safe whole-file replacement over POSIX calls.
// Main thread only. Every call opens, reads or writes, and closes its files
// before it returns; nothing is held open.
class FileStore {
 public:
  enum class ReadStatus { Ok, Missing, Failed };
  struct ReadResult {
    ReadStatus status = ReadStatus::Failed;
    std::vector<std::uint8_t> bytes;
    std::string error;  // what failed, for the log; empty when Ok or Missing
  };
  // Reads the whole file; Missing when it or its directory does not exist.
  // A file larger than maxBytes fails (nothing of ours
  // is that big, and a reader should not allocate whatever a disk holds).
  static ReadResult read(const std::filesystem::path& path, std::size_t maxBytes);

  enum class WriteStatus { Written, Unchanged, Failed };
  struct WriteResult {
    WriteStatus status = WriteStatus::Failed;
    std::string error;  // what failed, for the log; empty unless Failed
    // Failed the same way as the previous replace of this path, so a caller
    // that retries every frame can report a failure once, not every frame.
    bool repeated = false;
  };
  // Replaces the file's content: writes "<path>.tmp" in the same directory and
  // renames it over path, so a crash leaves the old content or the new, never
  // a mix. On failure the old file is left as it was and the temporary file
  // is removed. When the bytes equal those of this process's last successful
  // replace of the same path and that file is still in place (same inode,
  // size and modification time), nothing is written (Unchanged); a Durable
  // call still syncs a file last written Fast.
  static WriteResult replace(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                             Durability durability);
  // Copies a file the same way (temporary file and rename, Durable).
  static WriteResult copy(const std::filesystem::path& from, const std::filesystem::path& to);
  // Syncs every file this process replaced Fast and has not synced since, and
  // its directory. Returns an error text for the first failure, else empty.
  static std::string flush();
};

}  // namespace platform
