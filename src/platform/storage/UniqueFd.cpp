#include "platform/storage/UniqueFd.hpp"

#include <unistd.h>

namespace platform {

UniqueFd::~UniqueFd() { close(); }

UniqueFd& UniqueFd::operator=(UniqueFd&& o) noexcept {
  if (this != &o) {
    close();
    fd_ = o.fd_;
    o.fd_ = -1;
  }
  return *this;
}

int UniqueFd::close() {
  if (fd_ < 0) return 0;
  // Not retried on EINTR: on Linux the descriptor is gone either way.
  const int rc = ::close(fd_);
  fd_ = -1;
  return rc;
}

}  // namespace platform
