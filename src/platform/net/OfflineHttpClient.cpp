/*
 * Queues the "offline" answer within start, leaving its status at 0.
 */
#include "platform/net/OfflineHttpClient.hpp"

namespace platform {

void OfflineHttpClient::start(std::uint64_t id, HttpRequest) {
  HttpResponse r;
  r.error = "offline";
  finish(id, std::move(r));
}

}  // namespace platform
