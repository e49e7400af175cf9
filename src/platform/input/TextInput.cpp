/*
 * Edits a UTF-8 string at its end and keeps it within a character limit. Typing and replacing both
 * pass through clip, while a submit waits as a flag until it is taken or the field opens or
 * closes. Only the game's calls raise the revision, not typed text.
 */
#include "platform/input/TextInput.hpp"

namespace platform {
namespace {

// UTF-8 bytes after a character's first have the form 10xxxxxx.
bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

void TextInput::open(std::string text, std::size_t maxChars, Area area) {
  open_ = true;
  submitted_ = false;
  text_ = std::move(text);
  maxChars_ = maxChars;
  area_ = area;
  clip();
  ++revision_;
}

void TextInput::close() {
  if (!open_) return;
  open_ = false;
  submitted_ = false;
  ++revision_;
}

void TextInput::moveTo(Area area) {
  if (area.center.x == area_.center.x && area.center.y == area_.center.y &&
      area.size.x == area_.size.x && area.size.y == area_.size.y)
    return;
  area_ = area;
  ++revision_;
}

bool TextInput::takeSubmitted() {
  const bool s = submitted_;
  submitted_ = false;
  return s;
}

void TextInput::type(std::string_view utf8) {
  if (!open_) return;
  // Control characters are not text (a pasted newline, a tab).
  for (char c : utf8)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) text_ += c;
  clip();
}

void TextInput::erase() {
  if (!open_ || text_.empty()) return;
  while (!text_.empty() && continuation(text_.back())) text_.pop_back();
  if (!text_.empty()) text_.pop_back();
}

void TextInput::replace(std::string_view utf8) {
  if (!open_) return;
  text_.clear();
  type(utf8);
}

void TextInput::submit() {
  if (open_) submitted_ = true;
}

void TextInput::clip() {
  // Cut at a character boundary after maxChars_ characters.
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text_.size(); ++i) {
    if (continuation(text_[i])) continue;
    // With a limit of 3, the fourth character's first byte finds chars at 3, and the text is cut
    // just before it.
    if (chars++ == maxChars_) {
      text_.resize(i);
      return;
    }
  }
}

}  // namespace platform
