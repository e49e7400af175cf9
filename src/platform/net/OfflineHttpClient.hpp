#pragma once

#include "platform/net/HttpClient.hpp"

namespace platform {

// An HttpClient with no network: every request is answered, at the next
// dispatch, with no answer ("offline"). The Engine's client until the front
// end sets another; tests and runs without a server use it.
class OfflineHttpClient : public HttpClient {
 public:
  bool online() const override { return false; }

 protected:
  void start(std::uint64_t id, HttpRequest request) override;
};

}  // namespace platform
