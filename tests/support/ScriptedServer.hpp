#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <utility>

#include "platform/net/HttpClient.hpp"

namespace testing_support {

// The board's server, scripted in process: every request waits until the
// test answers it, and its answer reaches the board at the next dispatch,
// as a real exchange's would. The network can be taken away and given back
// (what sets the board's retry going without waiting out its backoff).
class ScriptedServer : public platform::HttpClient {
 public:
  bool online() const override { return online_; }
  void setOnline(bool on) { online_ = on; }

  std::size_t open() const { return asked_.size(); }
  const platform::HttpRequest& next() const { return asked_.front().second; }
  // Answers the oldest open request and hands the answer over.
  void answer(int status, std::string body = "", int retryAfter = 0) {
    ASSERT_FALSE(asked_.empty()) << "no request to answer";
    platform::HttpResponse r;
    r.status = status;
    r.body = std::move(body);
    r.retryAfterSeconds = retryAfter;
    if (status == 0) r.error = "timed out";
    const std::uint64_t id = asked_.front().first;
    asked_.pop_front();
    finish(id, std::move(r));
    dispatch();
  }

 protected:
  void start(std::uint64_t id, platform::HttpRequest request) override {
    asked_.emplace_back(id, std::move(request));
  }

 private:
  std::deque<std::pair<std::uint64_t, platform::HttpRequest>> asked_;
  bool online_ = true;
};

}  // namespace testing_support
