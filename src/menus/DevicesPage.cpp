/*
 * Links this device to others through ProfileSync and the engine's text input. Handlers send
 * requests, and update() polls the resulting steps and turns them into label texts, so no
 * callbacks reach this page. The code's step is written out each frame, while joinStep_ and
 * listStep_ remember the joining and list steps last shown, so those are handled on a change.
 * showDevices() fills rowDevice_, which remove() later reads to know which device a row stands
 * for.
 */
#include "menus/DevicesPage.hpp"

#include <cctype>

#include "online/DailyLinks.hpp"
#include "online/ProfileSync.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/ui/CanvasScaler.hpp"
#include "platform/ui/Label.hpp"

namespace game {
namespace {

// The centre goes through the full canvas mapping, but the size is only scaled: at scale 2 a 100 x
// 40 field becomes 200 x 80 wherever it sits.
platform::TextInput::Area windowArea(const platform::Rect& canvas,
                                     const platform::CanvasScaler& scaler) {
  const float s = scaler.scale();
  return {scaler.canvasToWindow(canvas.center), {canvas.size.x * s, canvas.size.y * s}};
}

// Codes are letters and digits; spaces and dashes may group them.
bool codeCharacter(std::string_view c) {
  // A character of several UTF-8 bytes fails the size test. The cast is needed because isalnum is
  // undefined for negative char values.
  return c.size() == 1 &&
         (std::isalnum(static_cast<unsigned char>(c[0])) || c[0] == ' ' || c[0] == '-');
}

void say(platform::Label* label, const std::string& text) {
  if (label) label->text = text;
}

// Folds no links, no sync and sync switched off into one null, so callers need a single test.
ProfileSync* syncOf(const DailyLinks* links) {
  return links && links->sync && links->sync->on() ? links->sync : nullptr;
}

}  // namespace

std::string DevicesPage::spaced(const std::string& code) {
  std::string out;
  // The gap goes before a group, never at the start or the end: nine characters give 4, 4 and 1,
  // eight give a single space.
  for (std::size_t i = 0; i < code.size(); ++i) {
    if (i > 0 && i % 4 == 0) out += ' ';
    out += code[i];
  }
  return out;
}

DevicesPage::~DevicesPage() {
  // The text input belongs to the engine and outlives the page, so it is closed here; opened_ is
  // null if start() never ran.
  if (opened_) opened_->close();
}

void DevicesPage::start() {
  startRoutine(turnOffCanvas(kFadeSeconds));
  opened_ = &engine().input().text();
  opened_->open("", kMaxChars, windowArea(fieldArea, engine().canvas()), codeCharacter);
  showChoice(false);
  for (platform::GameObject* row : rows)
    if (row) row->setActive(false);
  if (ProfileSync* sync = syncOf(links)) {
    sync->askDevices();
  } else {
    say(codeNote, "Linking devices needs the daily board's server");
    say(listNote, "Only this device");
  }
}

void DevicesPage::update() {
  platform::TextInput& text = engine().input().text();
  // The area is worked out again each frame because a resized window changes the canvas scale.
  text.moveTo(windowArea(fieldArea, engine().canvas()));
  say(field, text.text() + "_");
  if (text.takeSubmitted()) join();
  ProfileSync* sync = syncOf(links);
  if (!sync) return;

  using Code = ProfileSync::LinkCode::Step;
  const ProfileSync::LinkCode& c = sync->code();
  switch (c.step) {
    case Code::Idle:
      break;
    case Code::Asking:
      say(code, "\xE2\x80\xA6");
      say(codeNote, "Asking the server for a code");
      break;
    case Code::Shown:
      say(code, spaced(c.code));
      say(codeNote, "Enter it on your other device within 10 minutes");
      // Written only when there is one and not cleared here, so a later code without a recovery
      // code leaves the earlier text on the page.
      if (!c.recovery.empty())
        say(recovery, "Recovery code, shown once, keep it safe: " + spaced(c.recovery));
      break;
    case Code::Failed:
      say(code, "");
      say(codeNote, c.error);
      break;
  }

  using Join = ProfileSync::Joining::Step;
  const ProfileSync::Joining& j = sync->joining();
  // Acting on changes alone matters for Joined: repeated each frame, it would keep emptying the
  // input and asking for the list.
  if (static_cast<int>(j.step) != joinStep_) {
    joinStep_ = static_cast<int>(j.step);
    switch (j.step) {
      case Join::Idle:
        break;
      case Join::Sending:
        say(message, "Linking\xE2\x80\xA6");
        break;
      case Join::Joined:
        say(message, j.recovery.empty()
                         ? "Linked: this device now plays your progress"
                         : "Linked. New recovery code, shown once: " + spaced(j.recovery));
        // Reopening with an empty text clears the used code, and the list is asked again as the
        // linked devices have changed.
        text.open("", kMaxChars, windowArea(fieldArea, engine().canvas()), codeCharacter);
        sync->askDevices();
        break;
      case Join::Failed:
        say(message, j.error);
        break;
    }
  }
  if (static_cast<int>(sync->devices().step) != listStep_) showDevices();
}

void DevicesPage::showDevices() {
  ProfileSync* sync = syncOf(links);
  if (!sync) return;
  const ProfileSync::DeviceList& list = sync->devices();
  // Recorded before the early returns, so a waiting or failed step is shown once too. Those
  // returns also leave the rows of the last list in place.
  listStep_ = static_cast<int>(list.step);
  using Step = ProfileSync::DeviceList::Step;
  if (list.step == Step::Asking) {
    say(listNote, "Reading the list\xE2\x80\xA6");
    return;
  }
  if (list.step == Step::Failed) {
    say(listNote, list.error);
    return;
  }
  for (std::size_t i = 0; i < kRows; ++i) {
    platform::GameObject* row = rows[i];
    if (!row) continue;
    const bool shown = i < list.devices.size();
    row->setActive(shown);
    // Cleared first so that a hidden row holds no id and remove() ignores it.
    rowDevice_[i].clear();
    if (!shown) continue;
    const ProfileApi::Device& d = list.devices[i];
    // A nameless device goes by the first six characters of its id, or the whole id if it is
    // shorter.
    std::string name = d.name.empty() ? "Device " + d.device.substr(0, 6) : d.name;
    if (d.self) name += " (this one)";
    if ((child = row->find("name")))
      if (auto* l = child->getComponent<platform::Label>()) l->text = name;
    if ((child = row->find("remove"))) child->setActive(!d.self);
    rowDevice_[i] = d.device;
  }
  // Five devices on three rows give "and 2 more"; exactly two or three leave the note empty.
  if (list.devices.size() <= 1)
    say(listNote, list.devices.empty() ? "Only this device" : "No other device yet");
  else if (list.devices.size() > kRows)
    say(listNote, "and " + std::to_string(list.devices.size() - kRows) + " more");
  else
    say(listNote, "");
}

void DevicesPage::linkDevice() {
  if (ProfileSync* sync = syncOf(links)) sync->askCode();
}

// Reached from the submit key and from the page. When the choice is shown, the typed code stays in
// the input until merge() or drop() has enter() read it.
void DevicesPage::join() {
  ProfileSync* sync = syncOf(links);
  if (!sync) return;
  // Only a device that would lose something is asked.
  if (sync->mustAsk()) return showChoice(true);
  enter(true);
}

void DevicesPage::merge() { enter(true); }
void DevicesPage::drop() { enter(false); }
void DevicesPage::cancel() {
  showChoice(false);
  say(message, "Nothing changed");
}

void DevicesPage::enter(bool mergeIt) {
  showChoice(false);
  ProfileSync* sync = syncOf(links);
  if (!sync) return;
  // Forgets the step last shown, so a second attempt that ends in the same step, such as Failed
  // twice, still writes its message.
  joinStep_ = -1;
  sync->enterCode(engine().input().text().text(), mergeIt,
                  engine().input().touchScreen() ? "Phone" : "Computer");
}

// The choice takes the place of the field and the message; hiding it brings both back, which is
// why enter() and cancel() call this first.
void DevicesPage::showChoice(bool asking) {
  if (choice) choice->setActive(asking);
  if (joinGroup) joinGroup->setActive(!asking);
  if (message) message->gameObject().setActive(!asking);
}

void DevicesPage::remove(std::size_t row) {
  ProfileSync* sync = syncOf(links);
  if (!sync || row >= kRows || rowDevice_[row].empty()) return;
  sync->removeDevice(rowDevice_[row]);
}

platform::Routine DevicesPage::turnOffCanvas(float seconds) {
  co_await platform::wait(seconds);
  if (fadecanvas && (child = fadecanvas->find("panelFadeTransition"))) child->setActive(false);
}

}  // namespace game
