#pragma once

#include <future>
#include <memory>

#include "server/Router.hpp"
#include "server/RunWaiters.hpp"
#include "server/ServerLog.hpp"
#include "server/StoragePools.hpp"

namespace testing_support {

// A Router over one storage in process, with pools and waiters of its own,
// answering a request as the HTTP server would: admitted on its headers,
// then handled, and waited for.
class RouterCall {
 public:
  RouterCall(server::Storage& storage, server::ApiLimits limits, std::uint32_t rules)
      : indexes_(storage),
        router_({storage, indexes_, pools_, waiters_, log_}, limits, rules, {}, std::nullopt) {}

  server::Response operator()(server::Request request, const std::string& address = "127.0.0.1") {
    const server::Peer peer{address};
    if (auto refused = router_.admit(request, peer)) return *refused;
    std::promise<server::Response> answer;
    router_.handle(std::make_shared<server::Request>(std::move(request)), peer,
                   [&](server::Response r) { answer.set_value(std::move(r)); });
    return answer.get_future().get();
  }

 private:
  server::BoardIndexes indexes_;
  server::StoragePools pools_{1, 1};
  server::RunWaiters waiters_{4};
  server::ServerLog log_;
  server::Router router_;
};

}  // namespace testing_support
