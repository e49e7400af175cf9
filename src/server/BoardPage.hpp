#pragma once

#include "server/HttpTypes.hpp"
#include "server/Storage.hpp"

namespace server {

// GET /board: today's top 100 as a plain HTML page (no script), each row
// with a link that plays the run in the browser build beside it.
class BoardPage {
 public:
  static constexpr int kRows = 100;
  // storage must outlive this.
  explicit BoardPage(Storage& storage) : storage_(storage) {}
  Response serve(const Request& request) const;

 private:
  Storage& storage_;
};

}  // namespace server
