#pragma once

#include <cstdint>

namespace platform {

class HttpClient;

// The handle of one exchange sent with HttpClient::send. Its callback runs
// only while the handle lives: destroying or resetting it drops the answer,
// so a component that dies with a request in flight is never called back.
// Move-only; the client must outlive it (the Engine's client outlives every
// scene object).
class HttpCall {
 public:
  HttpCall() = default;
  HttpCall(HttpClient* client, std::uint64_t id) : client_(client), id_(id) {}
  ~HttpCall() { reset(); }
  HttpCall(HttpCall&& other) noexcept : client_(other.client_), id_(other.id_) {
    other.client_ = nullptr;
  }
  HttpCall& operator=(HttpCall&& other) noexcept;
  HttpCall(const HttpCall&) = delete;
  HttpCall& operator=(const HttpCall&) = delete;

  // Drops the callback if it has not run yet.
  void reset();
  // The answer is still awaited.
  bool pending() const;

 private:
  HttpClient* client_ = nullptr;
  std::uint64_t id_ = 0;
};

}  // namespace platform
