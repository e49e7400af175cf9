#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "server/ServerLog.hpp"

namespace server {

// What the other nodes sharing a PostgreSQL database say: a connection of
// its own that LISTENs on the given channels, on a thread of its own, and
// hands each NOTIFY's channel and id (its payload) to `heard`. A lost
// connection is made again every second; since what was said meanwhile is
// lost, `resumed` is called after every LISTEN (the first one too), for the
// caller to read again what it keeps. Stopped and joined in the destructor.
class PgListener {
 public:
  using Heard = std::function<void(std::string_view channel, std::int64_t id)>;
  using Resumed = std::function<void()>;

  // heard, resumed and log must outlive this; they run on the listener's
  // thread.
  PgListener(std::string url, std::vector<std::string> channels, Heard heard, Resumed resumed,
             ServerLog& log);
  ~PgListener();
  PgListener(const PgListener&) = delete;
  PgListener& operator=(const PgListener&) = delete;

 private:
  void loop();
  // Sleeps up to ms, or less when the destructor wakes it; false when stopping.
  bool pause(int ms);

  std::string url_;
  std::vector<std::string> channels_;
  Heard heard_;
  Resumed resumed_;
  ServerLog& log_;
  int wake_[2] = {-1, -1};  // a pipe: the destructor writes to end a wait
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace server
