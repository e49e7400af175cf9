#pragma once

#include <cstdint>
#include <map>

#include "platform/net/HttpClient.hpp"

struct emscripten_fetch_t;

namespace platform {

// The browser's HttpClient: emscripten's fetch, answered by the page's event
// loop between frames (no threads). A path URL ("/api/...") goes to the
// page's own origin. online() is the browser's navigator.onLine, which turns
// true again when the network returns. Destroying the client leaves the
// exchanges under way to finish unheard.
class FetchClient : public HttpClient {
 public:
  ~FetchClient() override;
  bool online() const override;

  struct Pending;  // one exchange: what the fetch must keep alive

 protected:
  void start(std::uint64_t id, HttpRequest request) override;

 private:
  friend struct Pending;
  void done(std::uint64_t id, emscripten_fetch_t* fetch, bool success);

  std::map<std::uint64_t, Pending*> pending_;  // owned until its fetch ends
};

}  // namespace platform
