#pragma once

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "server/BodyBudget.hpp"
#include "server/HttpTypes.hpp"
#include "server/ServerLog.hpp"

namespace server {

// HTTP/1.1 over Boost.Beast on a pool of threads. Each request, headers and
// body together, has one deadline: a client that sends a byte a second is
// cut off when it passes, and holds no thread meanwhile (reads are
// asynchronous). Headers are limited in size; the body limit is asked per
// request, from its headers, and the request is admitted (its token, its
// allowances) before a byte of its body is read. No memory is set aside
// from a declared length, and the bodies being read at once are limited in
// bytes all together: beyond that a request gets 503 with Retry-After. A
// Transfer-Encoding other than exactly "chunked", or one beside a
// Content-Length, is refused (400): a request is read one way only. The
// handler is called on an HTTP thread and answers later, from any thread
// (the storage work runs on pools of its own). Every answer
// carries X-Content-Type-Options: nosniff.
class HttpServer {
 public:
  struct Settings {
    std::string bind = "127.0.0.1";
    std::uint16_t port = 0;  // 0: any free port; port() tells which
    int threads = 4;
    std::size_t headerLimit = 8 * 1024;                 // bytes: request line and headers
    std::chrono::milliseconds requestDeadline{10'000};  // to read a whole request
    std::chrono::milliseconds writeDeadline{10'000};    // to write a whole response
    // Bytes of request bodies being read at once, all connections together.
    std::uint64_t bodiesInFlight = 32 * 1024 * 1024;
    // Peers whose X-Forwarded-For is believed (proxies in front of this
    // server, as addresses); anyone else's is ignored.
    std::vector<std::string> trustedProxies;
    // Between tries when accepting fails (out of descriptors): the loop
    // would spin otherwise.
    std::chrono::milliseconds acceptBackoff{50};
  };
  // Answers a request, once, from any thread.
  using Respond = std::function<void(Response)>;
  // Takes a request and answers it through Respond, now or later: the
  // handler must not block the HTTP thread it is called on.
  using Handler = std::function<void(std::shared_ptr<Request>, const Peer&, Respond)>;
  // Requests being answered, and whether the server is draining (answers
  // then close their connections).
  struct Traffic {
    std::atomic<int> inFlight{0};
    std::atomic<bool> draining{false};
    // When the last request's headers were read (steady clock ticks): a
    // draining server waits until a quiet moment, so requests already sent
    // on open connections are read and answered too.
    std::atomic<std::chrono::steady_clock::rep> lastRead{0};
  };
  // The body limit in bytes for a request with these headers.
  using BodyLimit = std::function<std::uint64_t(const Request&)>;
  // Whether a request is read on, decided from its headers alone before its
  // body is read: the answer that refuses it, or nothing to read on. An
  // Admit answers through Admitted exactly once, at once or later from any
  // thread (a token is looked up off the HTTP threads); the headers stay
  // valid until then.
  using Admitted = std::function<void(std::optional<Response>)>;
  using Admit = std::function<void(const Request&, const Peer&, Admitted)>;

  // Binds and listens at once (throws boost::system::system_error when it
  // cannot); serving starts with run(). handler and log must outlive this.
  HttpServer(Settings settings, Handler handler, BodyLimit bodyLimit, ServerLog& log,
             Admit admit = {});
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
  // A graceful stop: stops accepting, calls `first` (to answer what waits),
  // then ends run() once every request read has been answered, or after
  // grace at the latest. Safe from any thread.
  void drain(std::chrono::milliseconds grace, std::function<void()> first);

 private:
  void accept();
  void acceptFailed(const boost::system::error_code& ec);
  void checkDrained();
  // A new connection's session.
  void serve(boost::asio::ip::tcp::socket socket);

  Settings settings_;
  Handler handler_;
  BodyLimit bodyLimit_;
  Admit admit_;
  BodyBudget bodies_;
  ServerLog& log_;
  boost::asio::io_context context_;
  // The acceptor's handlers and drain() run here, one at a time.
  boost::asio::strand<boost::asio::io_context::executor_type> acceptStrand_;
  boost::asio::steady_timer acceptRetry_;
  boost::asio::steady_timer drainTimer_;
  std::chrono::steady_clock::time_point drainUntil_{};
  Traffic traffic_;
  boost::asio::ip::tcp::acceptor acceptor_;
  // On the accept chain only (one accept is pending at a time).
  std::chrono::steady_clock::time_point acceptLogged_{};  // the last accept error logged
  std::uint64_t acceptErrors_ = 0;                        // since then, not logged
  std::uint16_t port_ = 0;
};

}  // namespace server
