/*
 * Writes bytes to a uniquely named file that lives as long as the object. The constructor creates,
 * fills and publishes the path; the destructor deletes it and ignores any failure.
 */
#include "server/TempFile.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/storage/UniqueFd.hpp"

namespace server {

TempFile::TempFile(std::string_view bytes) {
  std::string name = (std::filesystem::temp_directory_path() / "shapefall-run-XXXXXX").string();
  platform::UniqueFd fd(::mkstemp(name.data()));
  if (!fd.valid()) throw std::runtime_error(std::string("mkstemp: ") + std::strerror(errno));
  path_ = name;
  // One write may take fewer bytes than asked, so done moves forward until the size is reached.
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const std::string why = std::strerror(errno);
      // A throwing constructor never gets its destructor run, so the file must be removed here.
      std::filesystem::remove(path_);
      throw std::runtime_error("writing " + name + ": " + why);
    }
    done += static_cast<std::size_t>(n);
  }
}

TempFile::~TempFile() {
  std::error_code ignored;
  std::filesystem::remove(path_, ignored);
}

}  // namespace server
