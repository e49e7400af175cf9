/*
 * Runs the server as a separate process on a temporary folder and checks over HTTP how it answers
 * for static files. Each file gets its own bytes, so a response body tells which file was sent.
 * The one test writes the files, starts the server, then walks a table of served targets, a
 * revalidation by tag, a table of refused targets and a POST, all against the same process.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "support/ServerHarness.hpp"

namespace {

using namespace testing_support;

void write(const std::filesystem::path& p, const std::string& bytes) {
  std::filesystem::create_directories(p.parent_path());
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the server starts.
  std::ofstream(p, std::ios::binary) << bytes;
}

// The browser build from --www: the precompressed twin the client takes,
// the types a browser needs, revalidation, and nothing outside the folder.
TEST(StaticFiles, ServeTheBuildAndNothingOutsideIt) {
  ServerTempDir dir;
  const auto www = dir.path() / "www";
  write(www / "index.html", "<!doctype html>page");
  write(www / "shapefall.wasm", "wasm");
  write(www / "shapefall.wasm.br", "wasm-br");
  write(www / "shapefall.wasm.gz", "wasm-gz");
  // The script has no brotli twin, so a client that accepts "br, gzip" must get the gzip one.
  write(www / "shapefall.js", "js");
  write(www / "shapefall.js.gz", "js-gz");
  write(dir.path() / "secret.txt", "secret");
  // The link sits inside the served folder but leads out of it, so its target needs no dots to
  // reach the secret.
  std::filesystem::create_symlink(dir.path() / "secret.txt", www / "link.txt");
  ServerProcess server(SHAPEFALL_SERVER_BINARY,
                       {"--port", "0", "--data", (dir.path() / "data").string(), "--www",
                        www.string(), "--no-rate-limits"},
                       dir.path() / "server.log");
  const HttpClient http(server.port());
  const auto get = [&](const std::string& target, const std::string& encoding = {}) {
    std::map<std::string, std::string> h;
    // An empty encoding sends no header at all, which must yield the plain file.
    if (!encoding.empty()) h["Accept-Encoding"] = encoding;
    return http.request(boost::beast::http::verb::get, target, {}, h);
  };

  struct Case {
    std::string target, acceptEncoding, body, type, encoding;
  };
  // The type is that of the plain file even when a twin is sent. "br;q=0" refuses brotli, so gzip
  // wins although the .br file exists.
  const std::vector<Case> served = {
      {"/", "", "<!doctype html>page", "text/html; charset=utf-8", ""},
      {"/index.html?replay=/api/v1/runs/1/replay", "", "<!doctype html>page",
       "text/html; charset=utf-8", ""},
      {"/shapefall.wasm", "", "wasm", "application/wasm", ""},
      {"/shapefall.wasm", "gzip, deflate, br", "wasm-br", "application/wasm", "br"},
      {"/shapefall.wasm", "gzip", "wasm-gz", "application/wasm", "gzip"},
      {"/shapefall.wasm", "br;q=0, gzip", "wasm-gz", "application/wasm", "gzip"},
      {"/shapefall.js", "br, gzip", "js-gz", "text/javascript; charset=utf-8", "gzip"},
      {"/./shapefall.js", "", "js", "text/javascript; charset=utf-8", ""},
  };
  for (const Case& c : served) {
    SCOPED_TRACE(c.target + " " + c.acceptEncoding);
    const auto a = get(c.target, c.acceptEncoding);
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.body, c.body);
    EXPECT_EQ(a.header("Content-Type"), c.type);
    EXPECT_EQ(a.header("Content-Encoding"), c.encoding);
    EXPECT_EQ(a.header("Cache-Control"), "no-cache");
    EXPECT_FALSE(a.header("ETag").empty());
  }
  EXPECT_EQ(get("/shapefall.wasm").header("Vary"), "Accept-Encoding");

  // A second visit asks with the tag and gets 304, no body.
  const std::string tag = get("/shapefall.wasm", "br").header("ETag");
  const auto again = http.request(boost::beast::http::verb::get, "/shapefall.wasm", {},
                                  {{"Accept-Encoding", "br"}, {"If-None-Match", tag}});
  EXPECT_EQ(again.status, 304);
  EXPECT_EQ(again.body, "");
  // The tag names the variant: the gzip twin is not the brotli one.
  EXPECT_NE(get("/shapefall.wasm", "gzip").header("ETag"), tag);

  struct Refused {
    std::string target;
    int status;
  };
  // Escapes count in decoded form: %2e is a dot, %2f a slash, %5c a backslash, %00 a NUL, while
  // %zz is no valid escape. Well-formed paths with nothing to serve get 404 instead.
  for (const Refused& r : std::vector<Refused>{{"/../secret.txt", 400},
                                               {"/%2e%2e/secret.txt", 400},
                                               {"/a/..%2f..%2fsecret.txt", 400},
                                               {"/..%5csecret.txt", 400},
                                               {"/index.html%00.png", 400},
                                               {"/link.txt", 404},
                                               {"/missing.js", 404},
                                               {"/%zz", 400}}) {
    const auto a = get(r.target);
    EXPECT_EQ(a.status, r.status) << r.target;
    // Some targets contain this word themselves, so an error body that echoes the target fails
    // too.
    EXPECT_EQ(a.body.find("secret"), std::string::npos) << r.target;
  }
  // The file exists, so only the method can be the reason for refusal.
  EXPECT_EQ(http.request(boost::beast::http::verb::post, "/index.html", "x").status, 405);
}

}  // namespace
