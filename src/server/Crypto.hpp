#pragma once

#include <string>
#include <string_view>

namespace server {

// libcrypto's randomness and hashes, as lower-case hex.
class Crypto {
 public:
  // `bytes` random bytes from the system's generator, as 2 * bytes hex
  // characters. Throws std::runtime_error if the generator fails.
  static std::string randomHex(std::size_t bytes);
  static std::string sha256Hex(std::string_view data);
};

}  // namespace server
