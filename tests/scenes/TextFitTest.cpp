/*
 * Puts each listed scene state on each listed window size and reports every layout fault of its
 * texts as a test failure. cases() says how to reach a state, drawnTexts() turns the live objects
 * into rectangles in window pixels, and faults() judges those rectangles. The order of steps
 * matters: the saved profile, the window size and a case's `before` come ahead of the load, its
 * `set` comes after the page has settled, and more frames run before anything is measured. Cases
 * reach the scenes both through the shared gameState() and by writing into the text components
 * directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "menus/DevicesPage.hpp"
#include "menus/SceneIndex.hpp"
#include "menus/StartMenu.hpp"
#include "platform/ads/DemoAdVideo.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/TextMesh.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TextPlacement.hpp"
#include "platform/ui/Widget.hpp"
#include "profile/Player.hpp"
#include "profile/SaveSystem.hpp"
#include "scenes/DailyPanel.hpp"
#include "scenes/GameHud.hpp"
#include "scenes/RunPanels.hpp"
#include "state/GameState.hpp"
#include "support/GameHarness.hpp"

#ifdef SHAPEFALL_HAS_SDL
#include "platform/sdl/PngFile.hpp"
#include "platform/sdl/SdlOffscreen.hpp"
#include "platform/sdl/SdlWindow.hpp"
#endif

// Every text of every scene and panel, with the longest texts the game can
// show, stays in its box and on the screen, and no two texts overlap, at the
// phones' sizes, the desktop window and the reference canvas. What is
// checked is where the renderer draws (TextPlacement, the glyphs' advances):
// a label's box is its widget, a world text's its maxWidth.
//
// SHAPEFALL_TEXT_SHOTS=DIR also saves each case as a PNG, to look at.

using platform::GameObject;
using platform::Vec2;
using testing_support::GameHarness;

namespace {

struct Screen {
  const char* name;
  float width, height;  // window pixels
};
// The last three are all exactly 9:16 (414 / 736 = 0.5625) and differ only in scale; the first is
// taller for its width, so it also tries another shape of window.
constexpr Screen kScreens[] = {{"phone 390x844 at 3x", 1170.0f, 2532.0f},
                               {"phone 360x640 at 2x", 720.0f, 1280.0f},
                               {"desktop window 414x736", 414.0f, 736.0f},
                               {"reference 540x960", 540.0f, 960.0f}};

// The longest texts the game shows.
const std::string kLongName(16, 'W');
// 65535 is the highest port number, so the port part is as long as it can get.
const std::string kLongAddress = "http://daily-boards.shapefall.example.org:65535";
// Ten digits where int has 32 bits: 2147483647.
constexpr int kMostCoins = INT_MAX;
const char* const kLongNotice =
    "Shapefall was closed elsewhere and this copy saves again. What you did here while progress "
    "was not saved was not kept.";
const char* const kDamagedNotice =
    "Your save could not be read. It was kept as save33.fun.damaged-20261223T221149Z; you start "
    "fresh.";
const char* const kLongProblem = "Shapefall is open in another tab";
// A replay asked for by a long address, and the longest refusal of one.
const std::string kLongReplay =
    "replays/daily-2026-12-25/players-with-long-names/WWWWWWWWWWWWWWWW-best-run-of-the-day.sfr";
// Uses kLongReplay, so it has to stay below it: strings at namespace scope are initialized in the
// order they are defined in a file.
const std::string kReplayRefusal =
    std::string(game::StartMenu::kReplayNotice) +
    "the replay was played under rules version 3 of an older game; this one plays rules "
    "version 4 (" +
    kLongReplay + ")";
// The board's longest answer to a daily run: its reason for refusing it.
const std::string kBoardRefusal =
    "Not accepted: the run was played under rules version 3 of an older game; this one plays "
    "rules version 4";
const char* const kNameRefusal =
    "The server refused the name: names are 1 to 16 letters, digits, spaces, - or _, and this "
    "one is taken by another player";

// The texts above are the only ones that may end in "…".
const std::string kUnbounded[] = {kLongName,      kLongAddress,  kLongNotice,
                                  kDamagedNotice, kLongProblem,  kNameRefusal,
                                  kReplayRefusal, kBoardRefusal, "Could not load the board"};

// A rectangle in window pixels, y down.
struct Box {
  float left, top, right, bottom;
  // Slack widens this box on all four sides: with 0.75, a right edge at 100 still accepts a line
  // that ends at 100.75.
  bool contains(const Box& b, float slack) const {
    return b.left >= left - slack && b.right <= right + slack && b.top >= top - slack &&
           b.bottom <= bottom + slack;
  }
  // Negative when the boxes are apart: 0..10 and 8..20 give 2, 0..10 and 12..20 give -2. Two boxes
  // overlap only when both axes are positive.
  float overlapX(const Box& b) const { return std::min(right, b.right) - std::max(left, b.left); }
  float overlapY(const Box& b) const { return std::min(bottom, b.bottom) - std::max(top, b.top); }
};

// One line of text as drawn; a wrapped text gives several entries with the same owner.
// drawnTexts() fills the fields by position, so a change of their order has to be made there too.
struct Drawn {
  std::string what;   // path and text, for the report
  const void* owner;  // the text component: its own lines may touch
  Box line;           // as drawn, turned
  Box unturned;       // the line before turning, to compare with the box
  // False for a world text whose maxWidth is 0: it has no width to keep to, and the box check is
  // skipped.
  bool hasBox;
  Box box;           // the widget, or the world text's width about its anchor
  Box clip;          // the camera's viewport, or the screen
  bool shapeNumber;  // a number on a falling shape
  bool shortened;    // cut with "…" at the floor
  std::string full;  // the whole text
  // World texts leave this at 0, which no line height can fall below, so the floor check passes
  // them by.
  float floor = 0;   // pixels: the smallest capital it may be drawn at (labels)
};

// The readable minimum of a label's capital, reference pixels.
constexpr float kFloorCap = 14.0f;

std::string pathOf(const GameObject& o) {
  std::string path = o.name();
  for (const GameObject* p = o.parent(); p; p = p->parent()) path = p->name() + "/" + path;
  return path;
}

Box boundsOf(const platform::TextPlacement::Line& l) {
  Vec2 c[4];
  platform::TextPlacement::corners(l, c);
  Box b{c[0].x, c[0].y, c[0].x, c[0].y};
  for (Vec2 p : c)
    b = {std::min(b.left, p.x), std::min(b.top, p.y), std::max(b.right, p.x),
         std::max(b.bottom, p.y)};
  return b;
}

// A line starts at its left end, halfway up its capitals: with start.y 50 and a cap of 20 it spans
// 40 to 60.
Box unturnedOf(const platform::TextPlacement::Line& l) {
  return {l.start.x, l.start.y - 0.5f * l.cap, l.start.x + l.width, l.start.y + 0.5f * l.cap};
}

// Canvas y runs up and Box y runs down, hence the flip: in a window 960 high at scale 1, a widget
// centred at y 900 and 40 high spans 40 to 80.
Box canvasBox(const platform::Widget& w, const platform::CanvasScaler& canvas) {
  const float s = canvas.scale();
  const Vec2 c = canvas.canvasToWindow(w.center);
  const float y = canvas.window().y - c.y;
  return {c.x - 0.5f * w.size.x * s, y - 0.5f * w.size.y * s, c.x + 0.5f * w.size.x * s,
          y + 0.5f * w.size.y * s};
}

// True when an Image on the object is switched off; drawnTexts() then leaves out the label on the
// same object. An object with no Image gives false.
bool shownImageOff(const GameObject& o) {
  for (const auto& c : o.components())
    if (auto* image = platform::componentAs<platform::Image>(c.get()); image && !image->enabled())
      return true;
  return false;
}

// The texts of the frame as the renderer draws them, less those wholly under
// an opaque canvas image drawn after them.
std::vector<Drawn> drawnTexts(platform::Engine& e) {
  const platform::CanvasScaler canvas = e.canvas();
  const Vec2 screen = e.screenSize();
  const Box whole{0.0f, 0.0f, screen.x, screen.y};
  struct Cover {
    Box box;
    int order;
  };
  std::vector<Cover> covers;
  std::vector<std::pair<Drawn, int>> found;  // with the canvas order; world text: INT_MIN
  // Gathered in the first pass because world texts are projected once per camera. A text seen by
  // two cameras is listed twice, but with one owner, so it is not reported as overlapping itself.
  std::vector<const platform::Camera*> cameras;
  std::vector<platform::TextPlacement::Line> lines;
  e.forEachObject([&](const GameObject& o) {
    if (o.destroyPending() || !o.activeInHierarchy()) return;
    if (auto* cam = o.getComponent<platform::Camera>(); cam && cam->enabled())
      cameras.push_back(cam);
    const auto* w = o.getComponent<platform::Widget>();
    if (!w) return;
    // Only plain fills of at least 0.95 alpha count as covers. Text under a more transparent
    // image, or under one with a sprite, is still checked. This comes before the label test, so
    // images without a label are collected too.
    if (auto* image = o.getComponent<platform::Image>();
        image && image->enabled() && image->color.a >= 0.95f && !image->hasSprite)
      covers.push_back({canvasBox(*w, canvas), w->order});
    const auto* label = o.getComponent<platform::Label>();
    if (!label || !label->enabled() || label->text.empty() || label->color.a <= 0.0f ||
        shownImageOff(o))
      return;
    // The readable floor grows with the canvas: at a scale of 2, 14 reference pixels become 28
    // window pixels. Whether a label was shortened is known for the whole label, so each of its
    // lines carries the same flag.
    platform::TextPlacement::label(*w, *label, canvas, lines);
    for (const auto& l : lines)
      found.push_back({{pathOf(o) + " \"" + std::string(l.text) + "\"", label, boundsOf(l),
                        unturnedOf(l), true, canvasBox(*w, canvas), whole, false,
                        label->layout(w->size).shortened, label->text, kFloorCap * canvas.scale()},
                       w->order});
  });
  for (const platform::Camera* cam : cameras) {
    const platform::ViewRect& r = cam->rect;
    // The viewport is given in fractions of the screen from the bottom, so the top edge comes from
    // y + height: y 0.5 and height 0.5 on a screen 1000 high give 0 to 500, the upper half.
    const Box view{r.x * screen.x, screen.y - (r.y + r.height) * screen.y,
                   (r.x + r.width) * screen.x, screen.y - r.y * screen.y};
    const platform::Vec3 at = cam->gameObject().position();
    const Vec2 origin = cam->worldToScreen(at);
    // Pixels per world unit, from two projections one unit apart in x. It is used below for both
    // axes and at any depth, which holds for an orthographic camera that is not turned.
    const float ppu = cam->worldToScreen({at.x + 1.0f, at.y, at.z}).x - origin.x;
    e.forEachObject([&](const GameObject& o) {
      if (o.destroyPending() || !o.activeInHierarchy()) return;
      const auto* t = o.getComponent<platform::TextMesh>();
      if (!t || !t->enabled() || t->text.empty() || t->color.a <= 0.0f) return;
      // A layer is drawn when its bit is set in the camera's mask. The range is tested first
      // because shifting by a negative or too large count is undefined.
      if (o.layer() < 0 || o.layer() >= 32 || !((cam->cullingMask >> o.layer()) & 1u)) return;
      const platform::Vec3 p = o.position();
      const platform::Vec3 scale = o.lossyScale();
      const float sy = std::fabs(scale.y);
      // The height scale is the divisor of the next step, and a text of no height shows nothing.
      if (sy <= 0.0f) return;
      // The width is expressed in units of the text's height scale, because the layout is later
      // multiplied by sy. With maxWidth 4, a scale of 0.5 across and 0.25 up, this is 8, and 8 *
      // 0.25 is the 2 world units the text really has.
      const float boxWidth = t->maxWidth * std::fabs(scale.x) / sy;
      // The offset from the camera in pixels, added to the camera's own point and then flipped to
      // y down: with origin.y 480, 100 pixels per unit and a text 2 units above the camera, a
      // screen 960 high gives 960 - (480 + 200) = 280.
      const Vec2 anchor{origin.x + (p.x - at.x) * ppu, screen.y - (origin.y + (p.y - at.y) * ppu)};
      // The rotation is negated because turning y downwards reverses the sense of a turn.
      platform::TextPlacement::block(t->layout(boxWidth), anchor, sy * ppu, boxWidth,
                                     platform::Label::Align::Center, -o.rotation(), lines);
      const float half = 0.5f * boxWidth * sy * ppu;
      const bool shape = o.name() == "ShapeText";
      // A world text is bound only in width, so its box is given an endless height. INT_MIN as the
      // order places it below any canvas cover.
      for (const auto& l : lines)
        found.push_back({{pathOf(o) + " \"" + std::string(l.text) + "\"",
                          t,
                          boundsOf(l),
                          unturnedOf(l),
                          t->maxWidth > 0.0f,
                          {anchor.x - half, -1e9f, anchor.x + half, 1e9f},
                          view,
                          shape,
                          t->layout(boxWidth).shortened,
                          t->text},
                         INT_MIN});
    });
  }
  std::vector<Drawn> out;
  for (auto& [d, order] : found) {
    // One cover has to hold the whole line by itself and come strictly later in the order. A line
    // that is partly covered, or covered only by two images together, stays in the list and is
    // judged as if visible.
    const bool hidden = std::any_of(covers.begin(), covers.end(), [&](const Cover& c) {
      return c.order > order && c.box.contains(d.line, 0.0f);
    });
    if (!hidden) out.push_back(std::move(d));
  }
  return out;
}

// The faults of the frame, one line each.
std::vector<std::string> faults(platform::Engine& e) {
  constexpr float kSlack = 0.75f;  // window pixels: rounding, not a visible overflow
  const std::vector<Drawn> texts = drawnTexts(e);
  std::vector<std::string> out;
  const Vec2 screen = e.screenSize();
  const Box whole{0.0f, 0.0f, screen.x, screen.y};
  for (const Drawn& d : texts) {
    if (d.hasBox && !d.box.contains(d.unturned, kSlack)) out.push_back("leaves its box: " + d.what);
    // For a label both areas are the screen. For a world text the second is its camera's viewport,
    // which can be smaller.
    if (!whole.contains(d.line, kSlack) || !d.clip.contains(d.line, kSlack))
      out.push_back("leaves the screen: " + d.what);
    // Only what can grow without bound (a name, an address, a message) may
    // be cut short: a caption or a count is shown whole.
    const bool unbounded =
        std::any_of(std::begin(kUnbounded), std::end(kUnbounded),
                    [&](const std::string& u) { return d.full.find(u) != std::string::npos; });
    // The long texts are looked up as substrings, so they also match inside a longer one: the 32
    // letters of a device name contain kLongName, and the board's full error begins with "Could
    // not load the board".
    if (d.shortened && !unbounded) out.push_back("shortened: " + d.what);
    if (d.line.bottom - d.line.top < d.floor - kSlack &&
        d.unturned.bottom - d.unturned.top < d.floor - kSlack)
      out.push_back("below the readable floor: " + d.what);
  }
  // Starting at i + 1 meets each pair once and never compares a line with itself.
  for (std::size_t i = 0; i < texts.size(); ++i)
    for (std::size_t j = i + 1; j < texts.size(); ++j) {
      const Drawn &a = texts[i], &b = texts[j];
      // Lines of one text may touch, and the numbers on shapes may pass over other texts as the
      // shapes fall.
      if (a.owner == b.owner || a.shapeNumber || b.shapeNumber) continue;
      if (a.line.overlapX(b.line) > kSlack && a.line.overlapY(b.line) > kSlack)
        out.push_back("overlap: " + a.what + " and " + b.what);
    }
  return out;
}

// Writes to whichever text component the object has, canvas or world. A missing path fails the
// test but returns only from this helper, so the case goes on with its other texts.
void setText(GameHarness& h, const char* path, const std::string& text) {
  GameObject* o = h.engine.find(path);
  ASSERT_NE(o, nullptr) << path;
  if (auto* l = o->getComponent<platform::Label>()) l->text = text;
  if (auto* t = o->getComponent<platform::TextMesh>()) t->text = text;
}

// Shows the first object of that name, wherever it hangs.
void show(GameHarness& h, const char* name) {
  GameObject* found = nullptr;
  h.engine.forEachObject([&](GameObject& o) {
    if (!found && o.name() == name) found = &o;
  });
  ASSERT_NE(found, nullptr) << name;
  // Activates this object alone. drawnTexts() asks for activity through the whole hierarchy, so an
  // inactive parent would still keep the texts out of the check.
  found->setActive(true);
}

// One scene in one state: how to reach it from a loaded scene.
struct Case {
  const char* name;
  int scene;
  std::function<void(GameHarness&)> set = nullptr;
  // What the scene reads as it starts, set before it loads.
  std::function<void(GameHarness&)> before = nullptr;
};

// Either hook may be null and is then skipped. A hook that writes text directly runs once the page
// has settled, so the long text replaces what the page put there; one that writes to gameState()
// relies on the scene to carry the value to the screen in the frames that follow.
std::vector<Case> cases() {
  using game::gameState;
  return {
      {"start menu, notice card and save strip", game::menus::kStartMenu,
       [](GameHarness& h) {
         gameState().SaveSystem.problem = kLongProblem;
         setText(h, "saveNotice/message", kLongNotice);
         show(h, "saveNotice");
       }},
      {"start menu, a damaged save's notice", game::menus::kStartMenu,
       [](GameHarness& h) {
         setText(h, "saveNotice/message", kDamagedNotice);
         show(h, "saveNotice");
       }},
      {"game, head-up strip", game::menus::kGame,
       [](GameHarness&) {
         // These are set in the game state and not in the labels, so the strip's own formatting of
         // the largest values is what gets measured.
         gameState().GameManager.score = kMostCoins;
         gameState().SceneTransition.highScore = kMostCoins;
         gameState().SceneTransition.money = kMostCoins;
         gameState().SaveSystem.problem = kLongProblem;
       }},
      {"game, pause", game::menus::kGame, [](GameHarness& h) { show(h, "PauseMenu"); }},
      {"game, revive", game::menus::kGame, [](GameHarness& h) { show(h, "revivePanel"); }},
      {"game, game over", game::menus::kGame,
       [](GameHarness& h) {
         gameState().GameManager.score = kMostCoins;
         show(h, "gameOverPanel");
       }},
      {"game, a daily run's game over with the board's refusal", game::menus::kGame,
       [](GameHarness& h) {
         gameState().GameManager.score = kMostCoins;
         scenes::DailyPanel::add(h.engine, {.day = "28 NOV", .dayBest = kMostCoins});
         scenes::RunPanels::addWatchReplay(h.engine, [] {});
         show(h, "gameOverPanel");
         // One frame passes with the panel active, so anything it writes on that first frame comes
         // before the long refusal and not over it.
         h.frames(1);
         setText(h, "gameOverCanvas/gameOverPanel/boardLine", kBoardRefusal);
       }},
      {"game, watching a replay, paused at 3x", game::menus::kGame,
       [](GameHarness& h) {
         gameState().GameManager.score = kMostCoins;
         gameState().SceneTransition.highScore = kMostCoins;
         gameState().SceneTransition.money = kMostCoins;
         scenes::GameHud::addReplayBadge(h.engine, 3);
         scenes::GameHud::showReplayPaused(h.engine, true);
       }},
      {"game, the demo video", game::menus::kGame,
       [](GameHarness& h) { platform::DemoAdVideo::open(h.engine, 99999.0f, nullptr); }},
      {"start menu, a refused replay's card", game::menus::kStartMenu, nullptr,
       [](GameHarness&) { gameState().SaveSystem.notice = kReplayRefusal; }},
      {"upgrades", game::menus::kUpgrades, nullptr},
      {"style, balls", game::menus::kThemes, nullptr},
      {"credits", game::menus::kCredits, nullptr},
      {"settings, a long server address", game::menus::kSettings,
       [](GameHarness& h) { setText(h, "Settings/server/value", kLongAddress); }},
      {"board, full rows", game::menus::kBoard,
       [](GameHarness& h) {
         for (int i = 0; i < 20; ++i) {
           const std::string row = "Board/row" + std::to_string(i);
           GameObject* r = h.engine.find(row.c_str());
           // Ends at the first row the page does not have, so 20 is only an upper limit and the
           // page may have fewer rows.
           if (!r) break;
           r->setActive(true);
           // Counting down from 100 puts the widest rank first: row 0 shows "#100", row 19 would
           // show "#81".
           setText(h, (row + "/rank").c_str(), "#" + std::to_string(100 - i));
           setText(h, (row + "/name").c_str(), kLongName);
           setText(h, (row + "/score").c_str(), std::to_string(kMostCoins));
         }
         // Begins with an entry of kUnbounded, so this line may be shortened without being a
         // fault.
         setText(h, "Board/status", "Could not load the board: connection refused by the server");
         setText(h, "Board/nameButton/caption", kLongName);
       }},
      {"devices, a code shown at the first link", game::menus::kDevices,
       [](GameHarness& h) {
         setText(h, "Devices/code", "WWWW WWWW");
         setText(h, "Devices/codeNote", kNameRefusal);
         setText(h, "Devices/recovery",
                 "Recovery code, shown once, keep it safe: WWWW WWWW WWWW WWWW");
         // The field shows what is typed: the longest code it takes.
         h.engine.input().text().open(std::string(game::DevicesPage::kMaxChars, 'W'),
                                      game::DevicesPage::kMaxChars, {});
         setText(h, "Devices/message", kNameRefusal);
         for (int i = 0; i < 3; ++i) {
           const std::string row = "Devices/row" + std::to_string(i);
           // Unlike the board's loop, this one does not stop at a missing row: setText() then
           // fails, so the page must have all three.
           if (GameObject* r = h.engine.find(row.c_str())) r->setActive(true);
           // 43 characters in all: 32 letters and the 11 of the suffix.
           setText(h, (row + "/name").c_str(), std::string(32, 'W') + " (this one)");
         }
         setText(h, "Devices/listNote",
                 "Could not load the board: connection refused by the server");
       }},
      {"devices, asking merge or drop", game::menus::kDevices,
       [](GameHarness& h) {
         // The question stands in for the join part and the message. Left active, those would be
         // measured along with it.
         h.engine.find("Devices/join")->setActive(false);
         h.engine.find("Devices/message")->setActive(false);
         h.engine.find("Devices/choice")->setActive(true);
       }},
      {"name page", game::menus::kName,
       [](GameHarness& h) {
         setText(h, "Name/field", kLongName);
         setText(h, "Name/message", kNameRefusal);
       }},
  };
}

}  // namespace

// Each pair of window size and case gets its own harness and a new load, so texts written into one
// scene's objects are gone in the next.
TEST(TextFit, EveryTextStaysInItsBoxAndOnTheScreenAndApart) {
  for (const Screen& screen : kScreens)
    for (const Case& c : cases()) {
      SCOPED_TRACE(std::string(screen.name) + ", " + c.name);
      GameHarness h;
      {
        // Saved ahead of the load, so the scene starts from a profile with the widest coin amount.
        game::Player p;
        p.money = kMostCoins;
        p.highscore = 690;
        game::SaveSystem::SavePlayer(p);
      }
      h.engine.setScreenSize({screen.width, screen.height});
      if (c.before) c.before(h);
      h.load(c.scene);
      h.frames(40);  // past the page's cover
      if (c.set) c.set(h);
      // Gives the scene time to take up what `set` changed before the texts are measured.
      h.frames(2);
      // ADD_FAILURE does not end the test, so one run lists every fault of every case it reaches.
      for (const std::string& f : faults(h.engine)) ADD_FAILURE() << f;
#ifdef SHAPEFALL_HAS_SDL
      // No frame runs between the check and the picture, so the PNG shows the state that was
      // measured.
      if (const char* dir = std::getenv("SHAPEFALL_TEXT_SHOTS")) {
        std::string error;
        auto target = platform::sdl::SdlOffscreen::create(
            static_cast<int>(screen.width), static_cast<int>(screen.height),
            platform::sdl::SdlWindow::Config{}.fontPath, error);
        // This one does end the test: without a drawing target the remaining cases are not
        // checked.
        ASSERT_NE(target, nullptr) << error;
        target->draw(h.engine);
        std::string file = std::string(dir) + "/" + screen.name + " - " + c.name + ".png";
        // Starts just past the directory and its slash, so spaces in the given directory are kept
        // and only the file name changes: "reference 540x960 - upgrades.png" becomes
        // "reference_540x960_-_upgrades.png".
        std::replace(file.begin() + static_cast<long>(std::string(dir).size()) + 1, file.end(), ' ',
                     '_');
        platform::sdl::PngFile::save(target->pixels(), file, error);
      }
#endif
    }
}
