#include "platform/render/TextLayout.hpp"

#include <algorithm>
#include <cmath>

#include "platform/render/Utf8.hpp"

namespace platform {
namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";
// Halvings of the size range when shrinking: far below a pixel at any size.
constexpr int kSearchSteps = 20;

// A text measured once: the pen before each byte that starts a code point,
// in capital heights (pen[size] is the whole width).
class Measured {
 public:
  Measured(const FontMetrics& font, std::string_view text, std::vector<float>& pen)
      : text_(text), pen_(pen) {
    pen_.assign(text.size() + 1, 0.0f);
    float x = 0.0f;
    for (std::size_t i = 0; i < text.size();) {
      const std::size_t at = i;
      const float w = font.advance(Utf8::next(text, i));
      for (std::size_t k = at; k < i; ++k) pen_[k] = x;
      x += w;
    }
    pen_[text.size()] = x;
  }
  std::string_view text() const { return text_; }
  float width(std::size_t begin, std::size_t end) const { return pen_[end] - pen_[begin]; }
  // The byte after the code point at i.
  std::size_t next(std::size_t i) const {
    Utf8::next(text_, i);
    return i;
  }

 private:
  std::string_view text_;
  std::vector<float>& pen_;
};

using Span = TextLayout::Scratch::Span;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Greedy wrap into lines at most limit capitals wide (limit <= 0: no
// limit). A word wider than a line makes it fail, unless breakWords: then it
// is broken between characters (at least one a line).
bool wrap(const Measured& m, float limit, bool breakWords, std::vector<Span>& lines) {
  lines.clear();
  const std::string_view t = m.text();
  const auto fits = [&](std::size_t b, std::size_t e) {
    return limit <= 0.0f || m.width(b, e) <= limit;
  };
  std::size_t p = 0;
  for (;;) {
    const std::size_t paraEnd = std::min(t.find('\n', p), t.size());
    std::size_t i = p;
    while (i < paraEnd && isSpace(t[i])) ++i;
    if (i == paraEnd) lines.push_back({i, i});  // an empty line keeps its place
    while (i < paraEnd) {
      const std::size_t begin = i;
      std::size_t end = i;
      while (i < paraEnd) {
        std::size_t wordEnd = i;
        while (wordEnd < paraEnd && !isSpace(t[wordEnd])) ++wordEnd;
        if (fits(begin, wordEnd)) {
          end = wordEnd;
          i = wordEnd;
          while (i < paraEnd && isSpace(t[i])) ++i;
          continue;
        }
        if (end == begin) {  // the line's first word alone is too wide
          if (!breakWords) return false;
          std::size_t k = m.next(begin);
          while (k < wordEnd && fits(begin, m.next(k))) k = m.next(k);
          end = i = k;
        }
        break;
      }
      lines.push_back({begin, end});
    }
    if (paraEnd >= t.size()) return true;
    p = paraEnd + 1;
  }
}

// How many lines of capitals size tall the box holds.
int linesThatFit(const TextBox& box, float size) {
  if (box.height <= 0.0f) return box.maxLines;
  if (size > box.height * 1.0001f) return 0;
  const float more = (box.height - size) / (TextLayout::kLinePitch * size);
  return std::min(box.maxLines, 1 + static_cast<int>(std::floor(more + 1e-4f)));
}

// The text from begin on, as one line no wider than limit, ending in "…".
void shortenedLine(const FontMetrics& font, const Measured& m, std::size_t begin, float limit,
                   TextLayout::Line& out) {
  const std::string_view t = m.text();
  const float ellipsis = font.width(kEllipsis);
  std::size_t end = begin;
  for (std::size_t k = begin; k < t.size();) {
    const std::size_t n = m.next(k);
    if (m.width(begin, n) + ellipsis > limit) break;
    end = k = n;
  }
  while (end > begin && isSpace(t[end - 1])) --end;
  out.text.assign(t.substr(begin, end - begin));
  for (char& c : out.text)
    if (c == '\n') c = ' ';
  out.width = m.width(begin, end);
  if (ellipsis > limit) return;  // not even "…" fits
  out.text += kEllipsis;
  out.width += ellipsis;
}

}  // namespace

TextLayout TextLayout::set(const FontMetrics& font, std::string_view text, const TextBox& box) {
  TextLayout out;
  Scratch scratch;
  set(font, text, box, out, scratch);
  return out;
}

void TextLayout::set(const FontMetrics& font, std::string_view text, const TextBox& box,
                     TextLayout& out, Scratch& scratch) {
  out.size = box.size;
  out.shortened = false;
  if (text.empty() || !(box.size > 0.0f)) {
    out.lines.clear();
    return;
  }
  const Measured m(font, text, scratch.pen);
  std::vector<Span>& spans = scratch.spans;
  const auto limitAt = [&](float s) { return box.width > 0.0f ? box.width / s : 0.0f; };
  const auto fitsAt = [&](float s, bool breakWords) {
    return wrap(m, limitAt(s), breakWords, spans) &&
           static_cast<int>(spans.size()) <= linesThatFit(box, s);
  };
  // The lines of spans at size s; lines already there keep their storage.
  const auto take = [&](float s) {
    out.size = s;
    out.lines.resize(spans.size());
    for (std::size_t i = 0; i < spans.size(); ++i) {
      const Span& sp = spans[i];
      out.lines[i].text.assign(text.substr(sp.begin, sp.end - sp.begin));
      out.lines[i].width = m.width(sp.begin, sp.end) * s;
    }
  };

  if (fitsAt(box.size, false)) return take(box.size);
  const float floor = box.minSize > 0.0f ? std::min(box.minSize, box.size) : 0.0f;
  // The largest size between the floor and the wanted one that fits.
  float lo = floor, hi = box.size;
  bool found = floor > 0.0f && fitsAt(floor, false);
  if (floor <= 0.0f) {
    lo = box.size;
    for (int i = 0; i < kSearchSteps && !found; ++i) found = fitsAt(lo *= 0.5f, false);
    hi = lo * 2.0f;
  }
  if (found) {
    for (int i = 0; i < kSearchSteps; ++i) {
      const float mid = 0.5f * (lo + hi);
      (fitsAt(mid, false) ? lo : hi) = mid;
    }
    fitsAt(lo, false);
    return take(lo);
  }
  // At the floor: break long words, then shorten what is left over.
  const float s = floor > 0.0f ? floor : lo;
  if (fitsAt(s, true)) return take(s);
  const int keep = std::max(1, linesThatFit(box, s));
  wrap(m, limitAt(s), true, spans);
  if (static_cast<int>(spans.size()) <= keep) return take(s);  // too tall, at the floor
  const std::size_t restBegin = spans[static_cast<std::size_t>(keep) - 1].begin;
  spans.resize(static_cast<std::size_t>(keep) - 1);
  take(s);
  out.lines.emplace_back();
  TextLayout::Line& last = out.lines.back();
  shortenedLine(font, m, restBegin, limitAt(s), last);
  last.width *= s;
  out.shortened = true;
}

float TextLayout::width() const {
  float w = 0.0f;
  for (const Line& l : lines) w = std::max(w, l.width);
  return w;
}

float TextLayout::height() const {
  if (lines.empty()) return 0.0f;
  return size + kLinePitch * size * static_cast<float>(lines.size() - 1);
}

float TextLayout::lineOffset(std::size_t i) const {
  return -0.5f * height() + 0.5f * size + kLinePitch * size * static_cast<float>(i);
}

void TextLayoutCache::reuseBuffers(TextLayoutCache&& old) {
  if (valid_) return;  // a copy of a laid-out one keeps that layout
  const long sets = sets_;
  *this = std::move(old);
  valid_ = false;
  sets_ = sets;
}

void TextLayoutCache::reserve(std::size_t chars, std::size_t lines) {
  text_.reserve(chars);
  scratch_.pen.reserve(chars + 1);
  scratch_.spans.reserve(lines);
  layout_.lines.reserve(lines);
}

const TextLayout& TextLayoutCache::get(const FontMetrics& font, std::string_view text,
                                       const TextBox& box) {
  if (!valid_ || box != box_ || text != text_) {
    TextLayout::set(font, text, box, layout_, scratch_);
    text_.assign(text);
    box_ = box;
    valid_ = true;
    ++sets_;
  }
  return layout_;
}

}  // namespace platform
