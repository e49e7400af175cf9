/*
 * Turns the target of a GET into a file under root_ and builds the whole response in memory. The
 * path is decoded, split into parts and joined to root_, then resolved through links and checked
 * again with inside(). After that serve() picks a compressed twin if the client takes one, derives
 * the ETag from the chosen file, and either answers 304 or reads the bytes.
 */
#include "server/StaticFiles.hpp"

#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>

#include "server/Reply.hpp"

namespace server {

namespace fs = std::filesystem;

namespace {

// Decodes once and gives nullopt for a cut-off or non-hex escape. "%2e" becomes 2 * 16 + 14 = 46,
// a dot, so "%2e%2e" reaches the caller's ".." check in plain form.
std::optional<std::string> percentDecoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%') {
      if (i + 2 >= text.size()) return std::nullopt;
      const auto hexValue = [](char h) -> int {
        if (h >= '0' && h <= '9') return h - '0';
        if (h >= 'a' && h <= 'f') return h - 'a' + 10;
        if (h >= 'A' && h <= 'F') return h - 'A' + 10;
        return -1;
      };
      const int hi = hexValue(text[i + 1]);
      const int lo = hexValue(text[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      c = static_cast<char>(hi * 16 + lo);
      i += 2;
    }
    // Tested after decoding, so "%00" and "%5C" are refused like the raw characters.
    if (c == '\0' || c == '\\') return std::nullopt;
    out += c;
  }
  return out;
}

// The match is case-sensitive. serve() passes the plain file, not its twin, so app.js.br is still
// sent as JavaScript.
std::string_view contentType(const fs::path& file) {
  const std::string ext = file.extension().string();
  if (ext == ".html") return "text/html; charset=utf-8";
  if (ext == ".js") return "text/javascript; charset=utf-8";
  if (ext == ".wasm") return "application/wasm";
  if (ext == ".json") return "application/json";
  if (ext == ".webmanifest") return "application/manifest+json";
  if (ext == ".css") return "text/css; charset=utf-8";
  if (ext == ".png") return "image/png";
  if (ext == ".svg") return "image/svg+xml";
  if (ext == ".ico") return "image/x-icon";
  if (ext == ".txt") return "text/plain; charset=utf-8";
  return "application/octet-stream";
}

// Whether Accept-Encoding names coding with a weight above zero.
bool accepts(std::string_view header, std::string_view coding) {
  while (!header.empty()) {
    const auto comma = header.find(',');
    std::string_view item = header.substr(0, comma);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    const auto semi = item.find(';');
    std::string_view name = item.substr(0, semi);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    if (name == coding) {
      if (semi == std::string_view::npos) return true;
      std::string_view params = item.substr(semi + 1);
      const auto q = params.find("q=");
      if (q == std::string_view::npos) return true;
      // The first item that names the coding decides. A weight such as "0" or "0.000" has no digit
      // above zero and refuses it; "0.5" accepts.
      const std::string_view weight = params.substr(q + 2);
      return !(weight.starts_with("0") && weight.find_first_of("123456789") == std::string_view::npos);
    }
    if (comma == std::string_view::npos) break;
    header.remove_prefix(comma + 1);
  }
  return false;
}

// Compares whole path components, so /srv/www2 is not inside /srv/www, as a string prefix test
// would say. Both paths must already be canonical.
bool inside(const fs::path& root, const fs::path& path) {
  auto r = root.begin();
  auto p = path.begin();
  for (; r != root.end(); ++r, ++p)
    if (p == path.end() || *r != *p) return false;
  return true;
}

}  // namespace

StaticFiles::StaticFiles(const fs::path& root) : root_(fs::canonical(root)) {}

Response StaticFiles::serve(const Request& request) const {
  if (request.method() != http::verb::get) return Reply::methodNotAllowed("GET");
  const std::string_view target(request.target().data(), request.target().size());
  // The query is cut off before decoding, so an encoded "%3F" stays part of the file name.
  const auto decoded = percentDecoded(target.substr(0, target.find('?')));
  if (!decoded || decoded->empty() || decoded->front() != '/')
    return Reply::error(http::status::bad_request, "bad path");
  fs::path relative;
  std::string_view rest(*decoded);
  while (!rest.empty()) {
    const auto slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    if (part == "..") return Reply::error(http::status::bad_request, "bad path");
    // Dropping empty parts keeps relative free of a leading slash; joining an absolute path to
    // root_ would replace root_.
    if (!part.empty() && part != ".") relative /= std::string(part);
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  // "/docs/" becomes docs/index.html, while "/docs" stays a folder and ends as 404 below.
  if (relative.empty() || decoded->back() == '/') relative /= "index.html";

  std::error_code ec;
  // weakly_canonical accepts a path that does not exist, so a missing file is caught by the
  // regular-file test.
  const fs::path file = fs::weakly_canonical(root_ / relative, ec);
  if (ec || !inside(root_, file) || !fs::is_regular_file(file, ec))
    return Reply::error(http::status::not_found, "not found");

  const auto acceptHeader = request.find(http::field::accept_encoding);
  const std::string_view acceptEncoding =
      acceptHeader == request.end()
          ? std::string_view()
          : std::string_view(acceptHeader->value().data(), acceptHeader->value().size());
  fs::path served = file;
  std::string_view encoding;
  bool variants = false;
  // Brotli comes first and wins when both are accepted. variants is set even if the client takes
  // neither, so the plain answer also carries Vary and a cache keeps the forms apart.
  for (const auto& [suffix, coding] : {std::pair{".br", "br"}, std::pair{".gz", "gzip"}}) {
    fs::path twin = file;
    twin += suffix;
    if (!fs::is_regular_file(twin, ec) || !inside(root_, fs::weakly_canonical(twin, ec))) continue;
    variants = true;
    if (encoding.empty() && accepts(acceptEncoding, coding)) {
      served = twin;
      encoding = coding;
    }
  }

  const auto size = fs::file_size(served, ec);
  const auto modified = fs::last_write_time(served, ec).time_since_epoch().count();
  std::ostringstream tag;
  // The coding is part of the tag, so the plain and compressed forms of a file never share one.
  tag << '"' << std::hex << size << '-' << modified << (encoding.empty() ? "" : "-")
      << encoding << '"';
  Response response(http::status::ok, request.version());
  response.set(http::field::content_type, std::string(contentType(file)));
  response.set(http::field::cache_control, "no-cache");
  response.set(http::field::etag, tag.str());
  response.set("X-Content-Type-Options", "nosniff");
  if (variants) response.set(http::field::vary, "Accept-Encoding");
  if (!encoding.empty()) response.set(http::field::content_encoding, std::string(encoding));
  const auto match = request.find(http::field::if_none_match);
  if (match != request.end() && match->value() == tag.str()) {
    response.result(http::status::not_modified);
    return response;
  }
  std::ifstream in(served, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // A failed open leaves in failed and gives 500. An empty file sets the fail bit on bytes only,
  // so it is sent as an empty 200.
  if (!in && !in.eof()) return Reply::error(http::status::internal_server_error, "unreadable");
  response.body() = std::move(bytes).str();
  return response;
}

}  // namespace server
