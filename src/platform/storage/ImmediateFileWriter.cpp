/*
 * Replaces files synchronously inside submit, accumulating results until they are taken.
 */
#include "platform/storage/ImmediateFileWriter.hpp"

#include <utility>

namespace platform {

void ImmediateFileWriter::submit(const std::filesystem::path& path, Durability durability) {
  record(outcome_, FileStore::replace(path, buffer_, durability));
}

// Leaves an empty outcome, so nothing is reported twice.
FileWriter::Outcome ImmediateFileWriter::takeOutcome() { return std::exchange(outcome_, {}); }

}  // namespace platform
