#pragma once

namespace platform {
class Engine;
}

namespace game {
struct DailyLinks;
}

namespace scenes {

// The daily board page (scene kBoard): the header, TODAY and YESTERDAY tabs
// with a refresh, the rows of the board with WATCH on each, and the
// player's name leading to the name page. Its component is "Board"
// (BoardPage); rows are "Board/rowN".
class BoardScene {
 public:
  static void build(platform::Engine& e, const game::DailyLinks* links);
};

}  // namespace scenes
