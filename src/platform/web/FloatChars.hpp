#pragma once

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>

namespace platform::web {

// Floating-point text conversions that behave like std::from_chars and
// std::to_chars in their general, shortest forms, for a standard library
// that lacks them (the browser build's libc++). Built on the C library's
// correctly rounded strtod and printf; the only locale there is "C".
class FloatChars {
 public:
  // Like std::from_chars(first, last, value) for float or double: no leading
  // space or '+', decimal with an optional exponent, "inf", "infinity",
  // "nan" and "nan(chars)" in any case. ptr is one past the text read;
  // invalid_argument (ptr = first) when nothing matches and
  // result_out_of_range when the number does not fit; value is set only on
  // success.
  template <typename F>
  static std::from_chars_result parse(const char* first, const char* last, F& value);

  // Like std::to_chars(first, last, value) for float or double: the fewest
  // digits that read back as the same value, written in fixed or scientific
  // form, whichever is shorter (fixed on a tie). value_too_large (ptr =
  // last) when the text does not fit.
  template <typename F>
  static std::to_chars_result shortest(char* first, char* last, F value);

 private:
  static bool isDigit(char c) { return c >= '0' && c <= '9'; }
  static bool startsWithNoCase(const char* p, const char* last, const char* word);
  // Length of the longest prefix of [p, last) that is a number without sign.
  static std::size_t matchUnsigned(const char* p, const char* last);
  static std::to_chars_result put(char* first, char* last, const std::string& text);
};

inline bool FloatChars::startsWithNoCase(const char* p, const char* last, const char* word) {
  for (; *word; ++p, ++word) {
    if (p == last) return false;
    char c = *p;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != *word) return false;
  }
  return true;
}

inline std::size_t FloatChars::matchUnsigned(const char* p, const char* last) {
  if (startsWithNoCase(p, last, "infinity")) return 8;
  if (startsWithNoCase(p, last, "inf")) return 3;
  if (startsWithNoCase(p, last, "nan")) {
    // "nan(" letters, digits and '_' ")"; without the closing ')' only "nan".
    const char* q = p + 3;
    if (q != last && *q == '(') {
      const char* r = q + 1;
      while (r != last &&
             (isDigit(*r) || *r == '_' || (*r >= 'a' && *r <= 'z') || (*r >= 'A' && *r <= 'Z')))
        ++r;
      if (r != last && *r == ')') return static_cast<std::size_t>(r + 1 - p);
    }
    return 3;
  }
  const char* q = p;
  std::size_t digits = 0;
  while (q != last && isDigit(*q)) ++q, ++digits;
  if (q != last && *q == '.') {
    ++q;
    while (q != last && isDigit(*q)) ++q, ++digits;
  }
  if (digits == 0) return 0;
  // An exponent counts only with at least one digit: "1e" reads as "1".
  if (q != last && (*q == 'e' || *q == 'E')) {
    const char* e = q + 1;
    if (e != last && (*e == '+' || *e == '-')) ++e;
    if (e != last && isDigit(*e)) {
      while (e != last && isDigit(*e)) ++e;
      q = e;
    }
  }
  return static_cast<std::size_t>(q - p);
}

template <typename F>
std::from_chars_result FloatChars::parse(const char* first, const char* last, F& value) {
  static_assert(std::is_same_v<F, float> || std::is_same_v<F, double>);
  const char* p = first;
  if (p != last && *p == '-') ++p;
  const std::size_t n = matchUnsigned(p, last);
  if (n == 0) return {first, std::errc::invalid_argument};
  const char* end = p + n;
  // strtod wants a terminated string; the match is short.
  const std::string text(first, end);
  errno = 0;
  char* stop = nullptr;
  const F v = std::is_same_v<F, float> ? static_cast<F>(std::strtof(text.c_str(), &stop))
                                       : static_cast<F>(std::strtod(text.c_str(), &stop));
  if (errno == ERANGE && (std::isinf(v) || v == F(0))) return {end, std::errc::result_out_of_range};
  value = v;
  return {end, std::errc{}};
}

inline std::to_chars_result FloatChars::put(char* first, char* last, const std::string& text) {
  if (static_cast<std::size_t>(last - first) < text.size())
    return {last, std::errc::value_too_large};
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc{}};
}

template <typename F>
std::to_chars_result FloatChars::shortest(char* first, char* last, F value) {
  static_assert(std::is_same_v<F, float> || std::is_same_v<F, double>);
  const bool negative = std::signbit(value);
  const std::string sign = negative ? "-" : "";
  if (std::isnan(value)) return put(first, last, sign + "nan");
  if (std::isinf(value)) return put(first, last, sign + "inf");
  if (value == F(0)) return put(first, last, sign + "0");

  // The fewest significant digits that read back exactly. printf rounds
  // correctly, so when any string of that many digits reads back, its
  // rounding does.
  constexpr int kMaxDigits = std::is_same_v<F, float> ? 9 : 17;
  char buf[40];
  int digits = 1;
  for (; digits < kMaxDigits; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, static_cast<double>(std::fabs(value)));
    const F back = std::is_same_v<F, float> ? static_cast<F>(std::strtof(buf, nullptr))
                                            : static_cast<F>(std::strtod(buf, nullptr));
    if (back == std::fabs(value)) break;
  }
  std::snprintf(buf, sizeof buf, "%.*e", digits - 1, static_cast<double>(std::fabs(value)));
  // buf is "d.ddde±x": split into the digits and the decimal exponent.
  std::string mantissa;
  const char* p = buf;
  for (; *p != 'e'; ++p)
    if (isDigit(*p)) mantissa += *p;
  const int exponent = std::atoi(p + 1);

  std::string scientific = mantissa.substr(0, 1);
  if (mantissa.size() > 1) scientific += "." + mantissa.substr(1);
  scientific += exponent < 0 ? "e-" : "e+";
  const int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude < 10) scientific += '0';
  scientific += std::to_string(magnitude);

  const int count = static_cast<int>(mantissa.size());
  std::string fixed;
  if (exponent >= count - 1) {
    // A whole number: its exact digits, the closest of the texts of this
    // length (the standard's rule), rather than the shortest digits padded
    // with zeros.
    char whole[320];
    std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(std::fabs(value)));
    fixed = whole;
  } else if (exponent >= 0) {
    fixed = mantissa.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
            mantissa.substr(static_cast<std::size_t>(exponent + 1));
  } else {
    fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + mantissa;
  }
  return put(first, last, sign + (fixed.size() <= scientific.size() ? fixed : scientific));
}

}  // namespace platform::web
