/*
 * Builds today's standings as one HTML string and wraps it in a response for GET requests. The day
 * is fetched once, so the title, the heading and the board queried agree even when the date
 * changes during the call. Player names are the text that passes through escaped(); rank, score
 * and run id come out of std::to_string as plain numbers.
 */
#include "server/BoardPage.hpp"

#include "daily/DailyChallenge.hpp"
#include "server/Reply.hpp"

namespace server {

namespace {

// Looks at each input character once, so the ampersand that begins a replacement is not escaped a
// second time. Both quote characters are covered, which makes the result fit quoted attribute
// values as well as element text.
std::string escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

Response BoardPage::serve(const Request& request) const {
  if (request.method() != http::verb::get) return Reply::methodNotAllowed("GET");
  const auto today = game::DailyChallenge::today();
  const BoardView view = indexes_.view(today.board(), kRows);
  std::string html =
      "<!doctype html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
      "<title>Shapefall daily " +
      today.date() +
      "</title>"
      "<style>body{font-family:sans-serif;background:#1d2333;color:#eee;margin:1em}"
      "table{border-collapse:collapse}td,th{padding:.25em .75em;text-align:left}"
      "td.n{text-align:right}a{color:#8cf}</style></head><body>\n"
      "<h1>Daily " +
      today.date() + "</h1>\n<p>" + std::to_string(view.count) +
      (view.count == 1 ? " player" : " players") +
      ". Every score was verified by playing the run again.</p>\n";
  if (view.entries.empty()) {
    html += "<p>No verified runs yet today.</p>\n";
  } else {
    html += "<table>\n<tr><th>#</th><th>Name</th><th>Score</th><th></th></tr>\n";
    for (const auto& e : view.entries) {
      // index.html is relative to the page's own address, while the replay path starts at the
      // server's root.
      html += "<tr><td class=\"n\">" + std::to_string(e.rank) + "</td><td>" +
              escaped(e.shownName()) + "</td><td class=\"n\">" + std::to_string(e.score) +
              "</td><td><a href=\"index.html?replay=/api/v1/runs/" + std::to_string(e.run) +
              "/replay\">watch</a></td></tr>\n";
    }
    html += "</table>\n";
  }
  html += "<p><a href=\"index.html\">Play</a></p>\n</body></html>\n";
  Response response(http::status::ok, 11);
  response.set(http::field::content_type, "text/html; charset=utf-8");
  // A cache may keep the page but must ask the server before reusing it, because the standings
  // move during the day.
  response.set(http::field::cache_control, "no-cache");
  // Nothing but its own inline style, and never inside another page's frame.
  response.set("Content-Security-Policy",
               "default-src 'none'; style-src 'unsafe-inline'; base-uri 'none'; "
               "form-action 'none'; frame-ancestors 'none'");
  response.set("X-Frame-Options", "DENY");
  response.body() = std::move(html);
  return response;
}

}  // namespace server
