/*
 * Lays out the credits page from a fixed table: a header, the game's title and thanks, then one
 * card per table entry with the role above the name. The number of cards follows the table, but
 * their spacing does not, so a longer table grows downwards. The Credits component comes last and
 * is given the fade canvas; nothing else on the page is wired to it.
 */
#include "scenes/CreditsScene.hpp"

#include "menus/Credits.hpp"
#include "platform/core/Engine.hpp"
#include "scenes/PageChrome.hpp"
#include "scenes/Palette.hpp"

namespace scenes {

using platform::Engine;
using platform::GameObject;

namespace {

// Both pointers refer to string literals, which live as long as the program, so nothing is copied
// or freed.
struct Line {
  const char* role;
  const char* who;
};

// Every library the game and its board server ship, with its licence.
constexpr Line kLines[] = {
    {"GAME DESIGN AND CODE", "The Shapefall team"},
    {"PHYSICS", "Box2D by Erin Catto: MIT"},
    {"WINDOW, INPUT, SOUND, IMAGES", "SDL2, SDL2_mixer, SDL2_image: zlib"},
    {"TEXT", "SDL2_ttf: zlib, FreeType: FTL"},
    {"FONT", "DejaVu Sans: Bitstream Vera"},
    {"ONLINE", "cpp-httplib, nlohmann/json: MIT"},
    {"SECURE LINKS AND COMPRESSION", "OpenSSL: Apache-2.0, zlib: zlib"},
    {"BOARD SERVER", "Boost: BSL-1.0, SQLite: public domain"},
    {"BOARD SERVER, POSTGRESQL", "libpq: PostgreSQL Licence"},
    {"BOARD SERVER, SANDBOX", "libseccomp: LGPL-2.1"},
};

}  // namespace

void CreditsScene::build(Engine& e) {
  const PageChrome::Basics basics = PageChrome::basics(e);
  PageChrome::header(e, *basics.transition, "CREDITS", nullptr);

  PageChrome::label(e, {.name = "name",
                        .rect = {{270.0f, 770.0f}, {500.0f, 60.0f}},
                        .text = "SHAPEFALL",
                        .capHeight = 40.0f,
                        .color = Palette::kText,
                        .order = 2});
  PageChrome::label(e, {.name = "thanks",
                        .rect = {{270.0f, 724.0f}, {500.0f, 24.0f}},
                        .text = "Thank you for playing!",
                        .capHeight = 15.0f,
                        .color = Palette::kMuted,
                        .order = 2});

  GameObject& list = e.createObject("lines");
  // Centre of the first card and the distance between centres; cards are 56 high, so 6 units stay
  // free between them.
  constexpr float kTop = 640.0f, kStep = 62.0f;
  // Ten entries put the last card at 640 - 9 * 62 = 82, spanning 54..110. An eleventh would sit at
  // 20 and reach down to -8, so adding one calls for a smaller step.
  for (int i = 0; i < static_cast<int>(std::size(kLines)); ++i) {
    const float y = kTop - static_cast<float>(i) * kStep;
    PageChrome::image(e, {.name = "card",
                          .parent = &list,
                          .rect = {{270.0f, y}, {460.0f, 56.0f}},
                          .color = Palette::kCard,
                          .radius = 20.0f,
                          .order = 1});
    // The role takes y + 2 to y + 22 and the name below it y - 24 to y + 2: the two boxes meet
    // without overlapping and stay inside the card's 28 units either way. Changing one offset or
    // height means adjusting the other.
    PageChrome::label(e, {.name = "role",
                          .parent = &list,
                          .rect = {{270.0f, y + 12.0f}, {420.0f, 20.0f}},
                          .text = kLines[i].role,
                          .capHeight = PageChrome::kSmallestCaption,
                          .color = Palette::kMuted,
                          .order = 2});
    PageChrome::label(e, {.name = "who",
                          .parent = &list,
                          .rect = {{270.0f, y - 11.0f}, {420.0f, 26.0f}},
                          .text = kLines[i].who,
                          .capHeight = 15.0f,
                          .color = Palette::kText,
                          .order = 2});
  }

  GameObject& page = e.createObject("Credits");
  page.addComponent<game::Credits>().fadecanvas = &PageChrome::fadeCanvas(e, true);
}

}  // namespace scenes
