#include "server/Router.hpp"

#include "server/Reply.hpp"

namespace server {

Router::Router(Storage& storage, BoardIndexes& indexes, ApiLimits limits, std::uint32_t rules,
               std::function<void()> queued, const std::optional<std::filesystem::path>& www)
    : limited_(limits.enabled),
      perAddress_(limits.perAddress),
      api_(storage, indexes, limits, rules, std::move(queued)),
      boardPage_(indexes) {
  if (www) files_.emplace(*www);
}

Response Router::handle(Request& request, const Peer& peer) {
  try {
    return route(request, peer);
  } catch (const StorageUnavailable& e) {
    // The database's trouble, not the request's: the client tries again.
    return Reply::unavailable(e.retryAfter());
  }
}

std::optional<Response> Router::admit(const Request& header, const Peer& peer) {
  try {
    if (limited_)
      if (const int wait = perAddress_.take(peer.address)) return Reply::tooMany(wait);
    const std::string_view target(header.target().data(), header.target().size());
    if (Api::owns(target)) return api_.admit(header, peer);
    return std::nullopt;
  } catch (const StorageUnavailable& e) {
    return Reply::unavailable(e.retryAfter());
  }
}

Response Router::route(Request& request, const Peer& peer) {
  const std::string_view target(request.target().data(), request.target().size());
  if (Api::owns(target)) return api_.handle(request, peer);
  const std::string_view path = target.substr(0, target.find('?'));
  if (path == "/board") return boardPage_.serve(request);
  if (files_) return files_->serve(request);
  return Reply::error(http::status::not_found, "not found");
}

}  // namespace server
