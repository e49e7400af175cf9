#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Vec2.hpp"

namespace platform {

// One line of text typed by the player, through whatever the platform has
// for it: SDL's text input on the desktop (an input method, a keyboard), an
// HTML input laid over the canvas in the browser (so a phone shows its
// keyboard), or a test typing into it. Part of Input; main thread only.
//
// The game opens a field over an area of the window and reads text() every
// frame; the backend, between frames, reports what was typed. While a field
// is open the backend keeps the keyboard's keys for it (they do not move the
// menu focus or aim).
class TextInput {
 public:
  // Where the field is: window pixels, origin bottom left (as Input's).
  struct Area {
    Vec2 center;
    Vec2 size;
  };

  // Which characters a field takes: given one character (its UTF-8 bytes),
  // true to keep it. Control characters are never text, whatever it says.
  using Accepts = bool (*)(std::string_view character);

  // Game side. maxChars bounds what is kept (characters, not bytes);
  // accepts, when given, filters what is typed (the opening text is kept).
  void open(std::string text, std::size_t maxChars, Area area, Accepts accepts = nullptr);
  void close();
  void moveTo(Area area);
  bool isOpen() const { return open_; }
  const std::string& text() const { return text_; }
  // True once per press of Enter (or the phone's "go") since the last call.
  bool takeSubmitted();
  // True once after a typed character was refused by the field's filter,
  // so the game can say why nothing appeared.
  bool takeRefused();

  // Backend side, between frames; ignored while no field is open.
  void type(std::string_view utf8);     // inserted at the end
  void erase();                         // the last character
  void replace(std::string_view utf8);  // the whole text (the browser's input)
  void submit();

  // What the backend shows: changes whenever the game opens, closes, moves
  // the field or sets its text, so a backend can follow with one comparison.
  std::uint64_t revision() const { return revision_; }
  Area area() const { return area_; }
  std::size_t maxChars() const { return maxChars_; }

 private:
  void clip();

  bool open_ = false;
  bool submitted_ = false;
  bool refused_ = false;
  Accepts accepts_ = nullptr;
  std::string text_;
  std::size_t maxChars_ = 0;
  Area area_{};
  std::uint64_t revision_ = 0;
};

}  // namespace platform
