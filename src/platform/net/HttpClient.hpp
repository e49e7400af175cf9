#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/net/HttpCall.hpp"
#include "platform/net/HttpRequest.hpp"
#include "platform/net/HttpResponse.hpp"

namespace platform {

// HTTP for the game, off the frame. A platform service owned by the Engine
// (Engine::http()). send() returns at once; the exchange runs elsewhere (a
// background thread on the desktop, the browser's fetch in the page) and its
// answer is handed to the callback on the main thread, in the Engine's
// frame, from dispatch(). A callback never runs inside send().
//
// Each port supplies one implementation and create() makes it; the build
// picks the port (httplib/ on the desktop, fetch/ in the browser). The base
// keeps the callbacks, so every port delivers alike: an HttpCall that is
// destroyed or reset first drops its callback, which then never runs.
//
// send(), dispatch() and HttpCall: main thread only. finish(): any thread.
class HttpClient {
 public:
  using Callback = std::function<void(const HttpResponse&)>;

  virtual ~HttpClient() = default;

  // The port of this build. Never null.
  static std::unique_ptr<HttpClient> create();
  // Whether create()'s client can speak https:// (TLS); the port decides.
  static bool speaksHttps();

  // Starts request; done runs later on the main thread unless the call is
  // dropped first. Keep the HttpCall as long as the answer is wanted.
  [[nodiscard]] HttpCall send(HttpRequest request, Callback done);

  // Runs the callbacks of the exchanges that finished since the last call.
  void dispatch();

  // Whether the device believes it is connected (the browser's
  // navigator.onLine). Ports that cannot tell answer true; a request then
  // finds out.
  virtual bool online() const { return true; }

  // Exchanges sent and not yet dispatched or dropped.
  std::size_t pending() const { return callbacks_.size(); }

 protected:
  // The port starts the exchange and calls finish(id, ...) exactly once
  // when it ends, from any thread; id is unique within this client.
  virtual void start(std::uint64_t id, HttpRequest request) = 0;
  // The call was dropped: the port may abandon the exchange. Main thread.
  virtual void abandon(std::uint64_t /*id*/) {}
  void finish(std::uint64_t id, HttpResponse response);

 private:
  friend class HttpCall;
  void drop(std::uint64_t id);

  std::uint64_t next_ = 1;
  std::unordered_map<std::uint64_t, Callback> callbacks_;
  std::mutex finishedMutex_;
  std::vector<std::pair<std::uint64_t, HttpResponse>> finished_;  // guarded by finishedMutex_
};

}  // namespace platform
