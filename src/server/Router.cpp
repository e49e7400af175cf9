/*
 * Takes a request in two steps, first on its headers and then whole. Admission charges the
 * address's allowance and then asks the API for its own checks, and an empty result lets the
 * request through. Handling passes API targets on and builds every other answer on a read thread.
 * In both steps storage that is unavailable becomes a 503 with a time to wait, and other
 * exceptions on the callback paths are logged and answered with a plain 500.
 */
#include "server/Router.hpp"

#include <algorithm>

#include "server/Reply.hpp"

namespace server {

Router::Router(Api::Services services, ApiLimits limits, std::uint32_t rules,
               std::function<void()> queued, const std::optional<std::filesystem::path>& www)
    : pools_(services.pools),
      log_(services.log),
      limited_(limits.enabled),
      perAddress_(limits.perAddress),
      api_(services, limits, rules, std::move(queued)),
      boardPage_(services.indexes) {
  if (www) files_.emplace(*www);
}

void Router::handle(std::shared_ptr<Request> request, const Peer& peer,
                    HttpServer::Respond respond) {
  const std::string_view target(request->target().data(), request->target().size());
  if (Api::owns(target)) return api_.handle(std::move(request), peer, std::move(respond));
  pools_.post(ApiRoute::Work::Read,
              [this, request = std::move(request), respond = std::move(respond)] {
                Response out;
                try {
                  out = page(*request);
                } catch (const StorageUnavailable& e) {
                  out = Reply::unavailable(e.retryAfter());
                } catch (const std::exception& e) {
                  log_.line(std::string("error in a page: ") + e.what());
                  out = Reply::error(http::status::internal_server_error, "internal error");
                }
                // Outside the try, so an exception from respond itself is not answered a second
                // time.
                respond(std::move(out));
              });
}

std::optional<Response> Router::admit(const Request& header, const Peer& peer) {
  try {
    // The allowance is taken before the API's checks, so a refused address costs no token lookup.
    if (limited_)
      if (const int wait = perAddress_.take(peer.address)) return Reply::tooMany(wait);
    const std::string_view target(header.target().data(), header.target().size());
    if (Api::owns(target)) return api_.admit(header, peer);
    return std::nullopt;
  } catch (const StorageUnavailable& e) {
    return Reply::unavailable(e.retryAfter());
  }
}

void Router::admit(const Request& header, const Peer& peer, HttpServer::Admitted done) {
  // The header is held by reference and the peer by copy: the header must stay alive until the
  // answer is given, which may be later and on another thread.
  const auto decide = [this, &header, peer](HttpServer::Admitted& answer) {
    std::optional<Response> refused;
    try {
      refused = admit(header, peer);
    } catch (const std::exception& e) {
      std::string target(header.target().data(),
                         std::min<std::size_t>(header.target().size(), 200));
      // Control and non-ASCII bytes become '?', so a target cannot break the log line. Where char
      // is signed, bytes from 0x80 up are negative and the first test catches them.
      for (char& c : target)
        if (c < 0x20 || c >= 0x7f) c = '?';
      log_.line("error admitting " + target + ": " + e.what());
      refused = Reply::error(http::status::internal_server_error, "internal error");
    }
    answer(std::move(refused));
  };
  if (!Api::needsToken(header)) return decide(done);
  pools_.post(ApiRoute::Work::Read, [decide, done = std::move(done)]() mutable { decide(done); });
}

Response Router::page(const Request& request) {
  const std::string_view target(request.target().data(), request.target().size());
  // Without a '?' find gives npos and substr keeps the whole target; "/board?x=1" gives "/board".
  const std::string_view path = target.substr(0, target.find('?'));
  if (path == "/board") return boardPage_.serve(request);
  if (files_) return files_->serve(request);
  return Reply::error(http::status::not_found, "not found");
}

}  // namespace server
