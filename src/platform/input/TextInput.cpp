/*
 * Keeps the one line of typed text as UTF-8 and edits it by whole characters. The game opens,
 * moves and closes the field and takes the submit and refuse flags, each read clearing its flag;
 * the backend's edits change the text only while the field is open. Opening, closing and moving
 * raise the revision, while typing, erasing and submitting leave it alone, so a backend that
 * compares revisions does not react to its own edits.
 */
#include "platform/input/TextInput.hpp"

namespace platform {
namespace {

// UTF-8 continuation bytes have the form 10xxxxxx: in C3 A9, A9 matches and C3, the lead byte,
// does not.
bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

void TextInput::open(std::string text, std::size_t maxChars, Area area, Accepts accepts) {
  open_ = true;
  submitted_ = false;
  refused_ = false;
  accepts_ = accepts;
  text_ = std::move(text);
  maxChars_ = maxChars;
  area_ = area;
  clip();
  ++revision_;
}

void TextInput::close() {
  if (!open_) return;
  // text_ stays readable after closing, but a submission not yet taken is dropped.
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

bool TextInput::takeRefused() {
  const bool r = refused_;
  refused_ = false;
  return r;
}

void TextInput::type(std::string_view utf8) {
  if (!open_) return;
  std::size_t i = 0;
  while (i < utf8.size()) {
    std::size_t end = i + 1;
    while (end < utf8.size() && continuation(utf8[end])) ++end;
    const std::string_view character = utf8.substr(i, end - i);
    i = end;
    // Control characters are not text (a pasted newline, a tab).
    const auto lead = static_cast<unsigned char>(character[0]);
    if (lead < 0x20 || lead == 0x7f) continue;
    if (accepts_ && !accepts_(character)) {
      refused_ = true;
      continue;
    }
    text_ += character;
  }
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
  // Going through type() applies the filter and the length limit to the new text too.
  type(utf8);
}

void TextInput::submit() {
  if (open_) submitted_ = true;
}

void TextInput::clip() {
  // Cut at a character boundary after maxChars_ characters.
  std::size_t chars = 0;
  // With maxChars_ 2, the bytes 61 C3 A9 62 are cut at index 3, where the third character starts;
  // with 0 the text becomes empty.
  for (std::size_t i = 0; i < text_.size(); ++i) {
    if (continuation(text_[i])) continue;
    if (chars++ == maxChars_) {
      text_.resize(i);
      return;
    }
  }
}

}  // namespace platform
