#include "menus/NamePage.hpp"

#include "daily/PlayerName.hpp"
#include "online/DailyLinks.hpp"
#include "online/Leaderboard.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/net/HttpCall.hpp"
#include "platform/ui/CanvasScaler.hpp"
#include "platform/ui/Label.hpp"

namespace game {
namespace {

// The field's window rectangle for the canvas rectangle, on this window.
platform::TextInput::Area windowArea(const platform::Rect& canvas,
                                     const platform::CanvasScaler& scaler) {
  // The size only needs the scale; the centre goes through the full canvas-to-window conversion.
  const float s = scaler.scale();
  return {scaler.canvasToWindow(canvas.center), {canvas.size.x * s, canvas.size.y * s}};
}

// The field takes only what a name may hold, as it is typed.
bool nameCharacter(std::string_view c) { return c.size() == 1 && PlayerName::allowed(c[0]); }

}  // namespace

NamePage::~NamePage() {
  // The page goes with its field: the keyboard is the game's again.
  if (opened_) opened_->close();
}

void NamePage::start() {
  startRoutine(turnOffCanvas(kFadeSeconds));
  std::string name;
  if (links && links->board) name = links->board->identity().name;
  opened_ = &engine().input().text();
  opened_->open(name, kMaxChars, windowArea(fieldArea, engine().canvas()), nameCharacter);
}

void NamePage::update() {
  platform::TextInput& text = engine().input().text();
  // The window may change size; the field follows the letterboxing.
  text.moveTo(windowArea(fieldArea, engine().canvas()));
  if (field) field->text = text.text() + "_";
  if (text.takeRefused() && message) message->text = kRefusedNote;
  if (text.takeSubmitted()) save();
}

void NamePage::save() {
  const std::string name = PlayerName::trimmed(engine().input().text().text());
  if (!links || !links->board) {
    if (message) message->text = "Names need the daily board";
    return;
  }
  if (message) message->text = "Saving\xE2\x80\xA6";
  call_ = std::make_shared<platform::HttpCall>(
      links->board->rename(name, [this](const std::string& answer, bool accepted) {
        if (message) message->text = accepted ? answer : "Not accepted: " + answer;
      }));
}

platform::Routine NamePage::turnOffCanvas(float seconds) {
  co_await platform::wait(seconds);
  if (fadecanvas && (child = fadecanvas->find("panelFadeTransition"))) child->setActive(false);
}

}  // namespace game
