/*
 * Lays out the page where the player types a name: a shared frame of camera, transition and
 * header, then one object whose NamePage component is handed the pieces it works with. The code
 * here only creates and wires; the field and message labels start out blank. Saving runs from the
 * button back into that same component. Rects are canvas pixels with y growing upward, so the page
 * reads from the intro at 790 down to the message at 486.
 */
#include "scenes/NameScene.hpp"

#include "menus/NamePage.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/ui/Label.hpp"
#include "scenes/GameHud.hpp"
#include "scenes/PageChrome.hpp"
#include "scenes/Palette.hpp"

namespace scenes {

using platform::Engine;
using platform::GameObject;

// The page keeps the links pointer itself, so the object behind it has to outlive the scene.
void NameScene::build(Engine& e, const game::DailyLinks* links) {
  const PageChrome::Basics basics = PageChrome::basics(e);
  // Without a money holder the header centres its title and builds no coin chip, so its null
  // result can be dropped.
  PageChrome::header(e, *basics.transition, "YOUR NAME", nullptr);

  GameObject& root = e.createObject("Name");
  auto& page = root.addComponent<game::NamePage>();
  page.links = links;
  // One rect serves the page, the card and the text on it, so that the three cannot drift apart.
  page.fieldArea = {{270.0f, 700.0f}, {440.0f, 72.0f}};
  PageChrome::label(e, {.name = "intro",
                        .parent = &root,
                        .rect = {{270.0f, 790.0f}, {460.0f, 24.0f}},
                        .text = "The name the daily boards show",
                        .capHeight = 14.0f,
                        .color = Palette::kMuted,
                        .order = 2});
  PageChrome::image(e, {.name = "fieldCard",
                        .parent = &root,
                        .rect = page.fieldArea,
                        .color = Palette::kCardRaised,
                        .radius = 18.0f,
                        .order = 1});
  page.field = PageChrome::label(e, {.name = "field",
                                     .parent = &root,
                                     .rect = page.fieldArea,
                                     .text = "",
                                     .capHeight = 24.0f,
                                     .color = Palette::kText,
                                     .order = 2})
                   .getComponent<platform::Label>();
  PageChrome::label(e, {.name = "rule",
                        .parent = &root,
                        .rect = {{270.0f, 640.0f}, {460.0f, 20.0f}},
                        .text = "1 to 16 letters, digits, spaces, - or _",
                        .capHeight = PageChrome::kSmallestCaption,
                        .color = Palette::kMuted,
                        .order = 2});
  // The click holds a reference to the page component, which must live as long as the button; the
  // button hangs under the object that carries it.
  GameHud::button(e, {.name = "saveButton",
                      .parent = &root,
                      .rect = {{270.0f, 560.0f}, {240.0f, 70.0f}},
                      .caption = "SAVE",
                      .color = Palette::kAccent,
                      .onClick = [&page] { page.save(); },
                      .order = 3});
  // The server's answer may be long: it wraps to two lines under SAVE.
  page.message = PageChrome::label(e, {.name = "message",
                                       .parent = &root,
                                       .rect = {{270.0f, 486.0f}, {480.0f, 40.0f}},
                                       .text = "",
                                       .capHeight = PageChrome::kSmallestCaption,
                                       .color = Palette::kText,
                                       .order = 2,
                                       .maxLines = 2})
                     .getComponent<platform::Label>();
  // The page gets the holder, not the cover inside it; true leaves the cover active from the
  // start.
  page.fadecanvas = &PageChrome::fadeCanvas(e, true);
}

}  // namespace scenes
