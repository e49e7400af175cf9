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
  Router(Api::Services services, ApiLimits limits, std::uint32_t rules,
         std::function<void()> queued, const std::optional<std::filesystem::path>& www);
  // Before the body is read: the address's allowance, then the API's own
  // checks. The answer that refuses the request, or nothing.
  std::optional<Response> admit(const Request& header, const Peer& peer);
  // The same as HttpServer::Admit: at once when memory decides, else (a
  // token to look up) on a read pool's thread, so no HTTP thread ever waits
  // for the database.
  void admit(const Request& header, const Peer& peer, HttpServer::Admitted done);
  // An admitted request, answered through respond (HttpServer::Handler);
  // pages and files are read on the storage pools' read threads.
  void handle(std::shared_ptr<Request> request, const Peer& peer, HttpServer::Respond respond);

 private:
  Response page(const Request& request);
  StoragePools& pools_;
  ServerLog& log_;
  bool limited_;
  RateLimiter perAddress_;
  Api api_;
  BoardPage boardPage_;
  std::optional<StaticFiles> files_;
};

}  // namespace server
