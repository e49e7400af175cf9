#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/net/HttpClient.hpp"

namespace httplib {
class Client;
}

namespace platform {

// The desktop's HttpClient: cpp-httplib's blocking client on two background
// threads (so a slow upload does not hold a board's read behind it). Each
// exchange gets its own connection, the request's timeout for connecting,
// for each read and write, and for the whole exchange. Destroying the client
// cuts the exchanges under way and joins the threads: it never waits for a
// server.
class HttplibClient : public HttpClient {
 public:
  static constexpr int kThreads = 2;

  HttplibClient();
  ~HttplibClient() override;

 protected:
  void start(std::uint64_t id, HttpRequest request) override;

 private:
  void work();
  HttpResponse exchange(const HttpRequest& request, httplib::Client*& active);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::pair<std::uint64_t, HttpRequest>> queue_;  // guarded by mutex_
  std::vector<httplib::Client*> active_;  // the exchanges under way; guarded by mutex_
  bool stopping_ = false;                 // guarded by mutex_
  std::vector<std::thread> threads_;
};

}  // namespace platform
