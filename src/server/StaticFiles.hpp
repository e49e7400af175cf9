#pragma once

#include <filesystem>

#include "server/HttpTypes.hpp"

namespace server {

// Serves the browser build from one folder: GET only, "/" as
// index.html, the precompressed twin (FILE.br, then FILE.gz) when the client
// accepts it, application/wasm and the other types the page uses, and an
// ETag for revalidation (the files' names carry no version, so every answer
// is "no-cache": the browser asks, and a 304 costs nothing). No path leaves
// the folder: ".." is refused, and what a link inside points to must lie
// inside too.
class StaticFiles {
 public:
  // Throws std::filesystem::filesystem_error when root does not exist.
  explicit StaticFiles(const std::filesystem::path& root);
  Response serve(const Request& request) const;

 private:
  std::filesystem::path root_;  // canonical
};

}  // namespace server
