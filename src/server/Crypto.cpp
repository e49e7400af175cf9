/*
 * Wraps libcrypto's random generator and SHA-256, returning both as hex text. Failures are thrown,
 * so a caller never gets a partial or empty result in their place.
 */
#include "server/Crypto.hpp"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace server {

namespace {

// High nibble first: the byte 0xA7 becomes "a7".
std::string hex(const unsigned char* data, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    out += kDigits[data[i] >> 4];
    out += kDigits[data[i] & 15];
  }
  return out;
}

}  // namespace

std::string Crypto::randomHex(std::size_t bytes) {
  std::vector<unsigned char> buffer(bytes);
  if (RAND_bytes(buffer.data(), static_cast<int>(bytes)) != 1)
    throw std::runtime_error("no random bytes from libcrypto");
  return hex(buffer.data(), bytes);
}

std::string Crypto::sha256Hex(std::string_view data) {
  // Sized for libcrypto's largest digest; SHA-256 sets size to 32, which gives 64 characters.
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(data.data(), data.size(), digest, &size, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("sha256 failed");
  return hex(digest, size);
}

}  // namespace server
