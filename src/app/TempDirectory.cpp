#include "app/TempDirectory.hpp"

#include <stdlib.h>

#include <string>
#include <system_error>

namespace app {

TempDirectory::TempDirectory() {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / "shapefall-replay-XXXXXX").string();
  // mkdtemp makes the directory private (0700) and never reuses one.
  if (mkdtemp(pattern.data())) path_ = pattern;
}

TempDirectory::~TempDirectory() {
  if (path_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace app
