#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "server/HttpTypes.hpp"
#include "server/ServerLog.hpp"

namespace server {

// HTTP/1.1 over Boost.Beast on a pool of threads. Each request, headers and
// body together, has one deadline: a client that sends a byte a second is
// cut off when it passes, and holds no thread meanwhile (reads are
// asynchronous). Headers are limited in size; the body limit is asked per
// request, from its headers, before the body is read. The handler runs on a
// pool thread and may block (storage calls).
class HttpServer {
 public:
  struct Settings {
    std::string bind = "127.0.0.1";
    std::uint16_t port = 0;  // 0: any free port; port() tells which
    int threads = 4;
    std::size_t headerLimit = 8 * 1024;  // bytes: request line and headers
    std::chrono::milliseconds requestDeadline{10'000};  // to read a whole request
    std::chrono::milliseconds writeDeadline{10'000};    // to write a whole response
  };
  using Handler = std::function<Response(Request&, const Peer&)>;
  // The body limit in bytes for a request with these headers.
  using BodyLimit = std::function<std::uint64_t(const Request&)>;

  // Binds and listens at once (throws boost::system::system_error when it
  // cannot); serving starts with run(). handler and log must outlive this.
  HttpServer(Settings settings, Handler handler, BodyLimit bodyLimit, ServerLog& log);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  std::uint16_t port() const { return port_; }
  boost::asio::io_context& context() { return context_; }
  // Serves on settings.threads threads (this one among them) until stop().
  void run();
  // Stops accepting and ends run(); safe from any thread or a signal handler
  // posted on context().
  void stop();

 private:
  void accept();

  Settings settings_;
  Handler handler_;
  BodyLimit bodyLimit_;
  ServerLog& log_;
  boost::asio::io_context context_;
  boost::asio::ip::tcp::acceptor acceptor_;
  std::uint16_t port_ = 0;
};

}  // namespace server
