#include "platform/storage/FileWriter.hpp"

#include "platform/storage/ImmediateFileWriter.hpp"

namespace platform {
namespace {

std::unique_ptr<FileWriter>& slot() {
  // Never destroyed: Players flush while statics are torn down. A threaded
  // writer left installed at exit has been drained by then.
  static auto* s = new std::unique_ptr<FileWriter>(std::make_unique<ImmediateFileWriter>());
  return *s;
}

}  // namespace

void FileWriter::install(std::unique_ptr<FileWriter> writer) {
  std::unique_ptr<FileWriter>& s = slot();
  if (s) s->drain();
  s = std::move(writer);
}

FileWriter& FileWriter::current() { return *slot(); }

void FileWriter::record(Outcome& o, FileStore::WriteResult r) {
  o.any = true;
  if (!r.kept.empty()) o.kept = r.kept;
  if (r.status == FileStore::WriteStatus::Failed && !r.repeated && o.newFailure.empty())
    o.newFailure = r.error;
  o.last = std::move(r);
}

}  // namespace platform
