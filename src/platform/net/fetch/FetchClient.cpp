/*
 * Runs each request through Emscripten's fetch and turns the outcome into an HttpResponse for
 * finish(). start() puts everything the fetch reads into a heap-allocated Pending, which travels
 * as the fetch's user data. Either callback leads through Pending::end to done(), then closes the
 * fetch and deletes the Pending. The pending_ map lets the destructor detach exchanges that are
 * still running.
 */
#include "platform/net/fetch/FetchClient.hpp"

#include <emscripten.h>
#include <emscripten/fetch.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace platform {

std::unique_ptr<HttpClient> HttpClient::create() { return std::make_unique<FetchClient>(); }

// The browser's fetch speaks TLS itself.
bool HttpClient::speaksHttps() { return true; }

namespace {

// Where there is no navigator object, the device counts as online.
EM_JS(int, shapefall_online, (),
      { return (typeof navigator == 'undefined' || navigator.onLine) ? 1 : 0; });

// "Retry-After: 7" among the raw response headers, in seconds.
int retryAfter(emscripten_fetch_t* fetch) {
  const std::size_t n = emscripten_fetch_get_response_headers_length(fetch);
  if (n == 0) return 0;
  std::string raw(n + 1, '\0');
  emscripten_fetch_get_response_headers(fetch, raw.data(), raw.size());
  for (std::size_t at = 0; at < raw.size();) {
    const std::size_t end = raw.find('\n', at);
    std::string line = raw.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? raw.size() : end + 1;
    for (char& c : line) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The 12 skips "retry-after:" and atoi skips the space, so "retry-after: 7" gives 7; a value
    // that is not a number, such as a date, gives 0.
    if (line.rfind("retry-after:", 0) == 0) return std::atoi(line.c_str() + 12);
  }
  return 0;
}

}  // namespace

struct FetchClient::Pending {
  FetchClient* client;  // null once the client is gone
  std::uint64_t id;
  HttpRequest request;
  std::vector<std::string> headerText;
  std::vector<const char*> headers;  // name, value, ..., null: what fetch reads

  static void succeeded(emscripten_fetch_t* f) { end(f, true); }
  static void failed(emscripten_fetch_t* f) { end(f, false); }
  static void end(emscripten_fetch_t* f, bool success) {
    auto* p = static_cast<Pending*>(f->userData);
    // done() must run before the close, because it copies the body out of the fetch's own memory.
    if (p->client) p->client->done(p->id, f, success);
    emscripten_fetch_close(f);
    delete p;
  }
};

FetchClient::~FetchClient() {
  // The Pendings are not deleted here: their fetches still point at them, and end() frees each one
  // later without touching the client.
  for (auto& [id, p] : pending_) p->client = nullptr;
}

bool FetchClient::online() const { return shapefall_online() != 0; }

void FetchClient::start(std::uint64_t id, HttpRequest request) {
  auto* p = new Pending{this, id, std::move(request), {}, {}};
  for (const auto& [name, value] : p->request.headers) {
    p->headerText.push_back(name);
    p->headerText.push_back(value);
  }
  if (!p->request.body.empty() || p->request.method == "POST" || p->request.method == "PUT") {
    p->headerText.push_back("Content-Type");
    p->headerText.push_back(p->request.contentType);
  }
  // Pointers are taken only once headerText is complete; a later push_back could move the strings
  // and leave them dangling.
  for (const std::string& s : p->headerText) p->headers.push_back(s.c_str());
  p->headers.push_back(nullptr);

  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  // The init call zeroed the struct, so copying at most one byte less than the array keeps the
  // terminator.
  std::strncpy(attr.requestMethod, p->request.method.c_str(), sizeof attr.requestMethod - 1);
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = static_cast<unsigned long>(p->request.timeoutSeconds * 1000.0);
  attr.requestHeaders = p->headers.data();
  attr.requestData = p->request.body.empty() ? nullptr : p->request.body.data();
  attr.requestDataSize = p->request.body.size();
  attr.userData = p;
  attr.onsuccess = &Pending::succeeded;
  attr.onerror = &Pending::failed;
  // Registered before the fetch starts, so the entry is there for done() to erase however soon the
  // callback comes.
  pending_[id] = p;
  emscripten_fetch(&attr, p->request.url.c_str());
}

// The status decides whether there was an answer, so a 404 reported through onerror still delivers
// its body; success only picks the error text when the status is 0.
void FetchClient::done(std::uint64_t id, emscripten_fetch_t* fetch, bool success) {
  pending_.erase(id);
  HttpResponse r;
  // A status of 0 is no answer (offline, refused, timed out); any other is the server's.
  r.status = fetch->status;
  if (fetch->data && fetch->numBytes)
    r.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
  if (r.status == 0)
    r.error = success ? "no answer" : "offline";
  else
    r.retryAfterSeconds = retryAfter(fetch);
  finish(id, std::move(r));
}

}  // namespace platform
