#pragma once

#include <filesystem>
#include <optional>

#include "server/Api.hpp"
#include "server/BoardPage.hpp"
#include "server/RateLimiter.hpp"
#include "server/StaticFiles.hpp"

namespace server {

// Sends each request where it belongs, once admitted on its headers:
// /api/ to the API, /board to the board page, anything else to the browser
// build when there is one. Thread-safe.
class Router {
 public:
  // www: the browser build's folder, or none.
  Router(Storage& storage, BoardIndexes& indexes, ApiLimits limits, std::uint32_t rules,
         std::function<void()> queued, const std::optional<std::filesystem::path>& www);
  // Before the body is read: the address's allowance, then the API's own
  // checks (HttpServer::Admit).
  std::optional<Response> admit(const Request& header, const Peer& peer);
  // An admitted request.
  Response handle(Request& request, const Peer& peer);

 private:
  Response route(Request& request, const Peer& peer);
  bool limited_;
  RateLimiter perAddress_;
  Api api_;
  BoardPage boardPage_;
  std::optional<StaticFiles> files_;
};

}  // namespace server
