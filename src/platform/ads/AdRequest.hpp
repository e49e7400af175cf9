#pragma once

#include <map>
#include <string>
#include <vector>

namespace platform {

// Options of one ad request. A default-built request has no keywords and no
// extras: the client's default options.
struct AdRequest {
  std::vector<std::string> keywords;
  std::map<std::string, std::string> extras;
};

}  // namespace platform
