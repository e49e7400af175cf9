// The browser's WriterLock (the desktop's is flock/): one writer per origin,
// whichever tab holds the page's lock (module.pre.js takes it before main,
// through navigator.locks or a lease in localStorage). The folders the page
// keeps in IndexedDB are the shared ones; any other folder lives in this
// page's memory alone, and this page always writes it.
#include "platform/storage/WriterLock.hpp"

#include <emscripten.h>

namespace platform {
namespace {

struct Held {
  std::filesystem::path file;
};

Held& held() {
  static auto* h = new Held();  // never destroyed, as the desktop's
  return *h;
}

// Whether path is in the page's IndexedDB folder.
bool shared(const std::filesystem::path& path) {
  const std::string p = path.lexically_normal().string();
  return EM_ASM_INT(
             {
               var root = Module.shapefallDataHome;
               var p = UTF8ToString($0);
               return root && (p == root || p.startsWith(root + '/')) ? 1 : 0;
             },
             p.c_str()) != 0;
}

// Whether this page writes the shared folders now.
bool pageIsWriter() {
  return EM_ASM_INT({ return Module.shapefallIsWriter && !Module.shapefallIsWriter() ? 0 : 1; }) !=
         0;
}

}  // namespace

WriterLock::Result WriterLock::acquire(const std::filesystem::path& lockFile) {
  Result r;
  if (shared(lockFile) && !pageIsWriter()) {
    release();
    r.status = Status::HeldElsewhere;
    r.inAnotherTab = true;
    r.error = "another tab of this site writes " + lockFile.parent_path().string();
    return r;
  }
  held().file = lockFile;
  r.status = Status::Held;
  return r;
}

// The page's lock is the origin's, not a file in the folder: a folder made
// again has nothing to retake, and stays this page's while the page writes.
WriterLock::Result WriterLock::retakeIn(const std::filesystem::path& dir) {
  Result r;
  if (held().file.parent_path() == dir && shared(dir) && !pageIsWriter()) {
    r.status = Status::HeldElsewhere;
    r.inAnotherTab = true;
    r.error = "another tab of this site writes " + dir.string();
    return r;
  }
  r.status = Status::Held;
  return r;
}

bool WriterLock::holds(const std::filesystem::path& lockFile) {
  return held().file == lockFile && (!shared(lockFile) || pageIsWriter());
}

void WriterLock::release() { held().file.clear(); }

}  // namespace platform
