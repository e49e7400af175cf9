#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "daily/DailyChallenge.hpp"
#include "online/BoardApi.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Routine.hpp"

namespace platform {
class GameObject;
class HttpCall;
class Label;
class Image;
}  // namespace platform

namespace game {

struct DailyLinks;

// The daily board page: the top of today's board (or yesterday's, one tap
// away) and the player's own entry around it, read from the server when the
// page opens and on refresh. WATCH on a row fetches that run's replay and
// hands it to the game's replay player. Every failure is a short line on the
// page; the rows keep what was last read.
class BoardPage : public platform::ComponentBase<BoardPage> {
 public:
  static constexpr float kFadeSeconds = 0.5f;
  static constexpr int kTop = 20;  // entries asked for
  // Rows shown: the top, with the player's own run in the last row when it
  // ranks below them. Each row is a thumb's height on a phone.
  static constexpr int kRows = 9;

  struct Row {
    platform::GameObject* root = nullptr;  // hidden while empty
    platform::Label* rank = nullptr;
    platform::Label* name = nullptr;
    platform::Label* score = nullptr;
    platform::GameObject* watch = nullptr;  // hidden when the run cannot be watched
  };

  // Scene content, not owned.
  platform::GameObject* fadecanvas = nullptr;  // child "panelFadeTransition"
  platform::Label* status = nullptr;           // "Loading…", errors, "No runs yet", "No runs"
  platform::Label* title = nullptr;            // "TODAY · 25 DEC"
  platform::Label* nameLine = nullptr;         // the player's name
  platform::Image* todayTab = nullptr;
  platform::Image* yesterdayTab = nullptr;
  std::array<Row, kRows> rows{};
  // The front end's; outlives the scene. Null: no board at all.
  const DailyLinks* links = nullptr;

  void start() override;

  // 0: today's board, 1: yesterday's.
  void show(int daysBack);
  void refresh();
  void watch(int row);

  int daysBack() const { return daysBack_; }
  // The board shown: today's or yesterday's.
  DailyChallenge shownDay() const;
  const std::vector<BoardApi::Entry>& entries() const { return entries_; }

 private:
  void fill();
  platform::Routine turnOffCanvas(float seconds);

  int daysBack_ = 0;
  std::vector<BoardApi::Entry> entries_;
  std::array<int, kRows> shown_{};  // the entry of each row, -1 for none
  // The read or fetch under way; dropped with the page. Shared so the
  // component stays copyable (pages are never templates).
  std::shared_ptr<platform::HttpCall> call_;
  platform::GameObject* child = nullptr;  // the last child looked up
};

}  // namespace game
