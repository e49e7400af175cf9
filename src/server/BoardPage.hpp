#pragma once

#include "server/BoardIndexes.hpp"
#include "server/HttpTypes.hpp"

namespace server {

// GET /board: today's top 100 as a plain HTML page (no script), each row
// with a link that plays the run in the browser build beside it.
class BoardPage {
 public:
  static constexpr int kRows = 100;
  // indexes must outlive this.
  explicit BoardPage(BoardIndexes& indexes) : indexes_(indexes) {}
  Response serve(const Request& request) const;

 private:
  BoardIndexes& indexes_;
};

}  // namespace server
