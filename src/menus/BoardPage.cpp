/*
 * Shows one day's leaderboard and plays back a chosen run. show() picks the day and refresh() asks
 * the server for it; the answer lands in entries_, and fill() maps those entries to the page's
 * rows through shown_. watch() goes back through shown_ from a row to its entry and hands the
 * fetched replay to links. Both requests are kept in the one call_ member, so starting either
 * replaces the other.
 */
#include "menus/BoardPage.hpp"

#include <ctime>

#include "daily/DailyChallenge.hpp"
#include "online/DailyLinks.hpp"
#include "online/DayLabel.hpp"
#include "online/Leaderboard.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/net/HttpCall.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Label.hpp"

namespace game {
namespace {

constexpr platform::Color kLit = platform::Color::rgb255(92, 124, 255);
constexpr platform::Color kDim = platform::Color::rgb255(40, 45, 78);
constexpr platform::Color kMine = platform::Color::rgb255(255, 196, 46);
constexpr platform::Color kText = platform::Color::rgb255(236, 240, 255);

}  // namespace

void BoardPage::start() {
  startRoutine(turnOffCanvas(kFadeSeconds));
  if (nameLine && links && links->board) {
    const std::string& name = links->board->identity().name;
    nameLine->text = name.empty() ? "Choose a name" : name;
  }
  show(0);
}

// A value other than 1 means today. The entries are cleared before the refresh so that one day's
// runs don't stand under the other day's title while loading; a plain refresh() keeps them.
void BoardPage::show(int daysBack) {
  daysBack_ = daysBack == 1 ? 1 : 0;
  if (todayTab) todayTab->color = daysBack_ == 0 ? kLit : kDim;
  if (yesterdayTab) yesterdayTab->color = daysBack_ == 1 ? kLit : kDim;
  entries_.clear();
  refresh();
}

DailyChallenge BoardPage::shownDay() const {
  const DailyChallenge today = DailyChallenge::today();
  return daysBack_ == 1 ? DayLabel::before(today) : today;
}

void BoardPage::refresh() {
  const DailyChallenge day = shownDay();
  if (title)
    title->text = (daysBack_ == 0 ? "TODAY \xC2\xB7 " : "YESTERDAY \xC2\xB7 ") + DayLabel::of(day);
  // Drawn before the request, so the rows already match entries_ when the board is off or the read
  // fails.
  fill();
  if (!links || !links->board || !links->board->on()) {
    if (status) status->text = "Board off: no server";
    return;
  }
  if (status) status->text = "Loading\xE2\x80\xA6";
  // A failed read returns before entries_ is touched, which leaves the last rows standing.
  call_ = std::make_shared<platform::HttpCall>(links->board->fetchBoard(
      day.board(), kTop, [this](std::optional<BoardApi::Board> board, const std::string& error) {
        if (!board) {
          if (status) status->text = "Could not load the board: " + error;
          return;
        }
        entries_ = std::move(board->entries);
        // A board that takes no more runs has none, not none yet.
        const bool closed = std::time(nullptr) >= shownDay().closes();
        if (status) status->text = !entries_.empty() ? "" : closed ? "No runs" : "No runs yet";
        fill();
      }));
}

void BoardPage::fill() {
  const std::string me = links && links->board ? links->board->identity().id : std::string();
  // The first rows in order; the player's own entry takes the last row when
  // it would not show otherwise.
  const int count = static_cast<int>(entries_.size());
  for (int i = 0; i < kRows; ++i) shown_[i] = i < count ? i : -1;
  // With 20 entries and the player at index 14, rows 0 to 7 keep entries 0 to 7 and row 8 shows
  // entry 14. At index 5, or when the player isn't among the entries, nothing moves.
  if (!me.empty() && count > kRows) {
    int mine = -1;
    for (int i = 0; i < count && mine < 0; ++i)
      if (entries_[i].player == me) mine = i;
    if (mine >= kRows) shown_[kRows - 1] = mine;
  }
  for (int i = 0; i < kRows; ++i) {
    Row& row = rows[i];
    const bool used = shown_[i] >= 0;
    if (row.root) row.root->setActive(used);
    if (!used) continue;
    const BoardApi::Entry& e = entries_[shown_[i]];
    // Without an id no row is lit, not even for an entry whose player is empty as well.
    const platform::Color ink = !me.empty() && e.player == me ? kMine : kText;
    if (row.rank) row.rank->text = "#" + std::to_string(e.rank);
    if (row.name) row.name->text = e.name;
    if (row.score) row.score->text = std::to_string(e.score);
    for (platform::Label* l : {row.rank, row.name, row.score})
      if (l) l->color = ink;
    if (row.watch) row.watch->setActive(!e.run.empty());
  }
}

void BoardPage::watch(int row) {
  if (row < 0 || row >= kRows || shown_[row] < 0 || !links || !links->board) return;
  const BoardApi::Entry& e = entries_[shown_[row]];
  if (e.run.empty()) return;
  if (status) status->text = "Fetching the run of " + e.name + "\xE2\x80\xA6";
  // The callback doesn't capture e: it refers into entries_, which may be replaced before the
  // answer comes.
  call_ = std::make_shared<platform::HttpCall>(links->board->fetchReplay(
      e.run, [this](std::optional<std::string> replay, const std::string& error) {
        if (!replay) {
          if (status) status->text = "Could not fetch the run: " + error;
          return;
        }
        if (status) status->text = "";
        if (links->watch) links->watch(std::move(*replay));
      }));
}

platform::Routine BoardPage::turnOffCanvas(float seconds) {
  co_await platform::wait(seconds);
  if (fadecanvas && (child = fadecanvas->find("panelFadeTransition"))) child->setActive(false);
}

}  // namespace game
