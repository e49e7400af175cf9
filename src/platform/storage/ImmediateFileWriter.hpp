#pragma once

#include "platform/storage/FileWriter.hpp"

namespace platform {

// Writes each replacement at once, on the caller's thread: for a build
// without threads (the browser), and the default before one is installed.
// No coalescing beyond FileStore's skip of unchanged content.
class ImmediateFileWriter : public FileWriter {
 public:
  std::vector<std::uint8_t>& buffer() override { return buffer_; }
  void submit(const std::filesystem::path& path, Durability durability) override;
  void drain() override {}
  Outcome takeOutcome() override;

 private:
  std::vector<std::uint8_t> buffer_;
  Outcome outcome_;
};

}  // namespace platform
