/*
 * Accepts connections and starts an HttpSession for each, which lives on through its own pending
 * operations. Accepting, retrying and the start of a shutdown run on acceptStrand_, while each
 * socket gets a strand of its own, so one connection's steps never overlap but different
 * connections share the thread pool. The constructor already listens and queues the first accept,
 * yet handlers run only once run() lends the context its threads. Sessions share the server's
 * settings, body budget and traffic counters; drain() watches those counters to decide when to end
 * run().
 */
#include "server/HttpServer.hpp"

#include <boost/asio/bind_executor.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/strand.hpp>

#include "server/HttpSession.hpp"

namespace server {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

// bodies_ and context_ are built from settings_, since the parameter has been moved from by then;
// settings_ must stay declared before them.
HttpServer::HttpServer(Settings settings, Handler handler, BodyLimit bodyLimit, ServerLog& log,
                       Admit admit)
    : settings_(std::move(settings)),
      handler_(std::move(handler)),
      bodyLimit_(std::move(bodyLimit)),
      admit_(std::move(admit)),
      bodies_(settings_.bodiesInFlight),
      log_(log),
      context_(std::max(1, settings_.threads)),
      acceptStrand_(asio::make_strand(context_)),
      acceptRetry_(context_),
      drainTimer_(context_),
      acceptor_(context_) {
  const tcp::endpoint endpoint(asio::ip::make_address(settings_.bind), settings_.port);
  acceptor_.open(endpoint.protocol());
  acceptor_.set_option(asio::socket_base::reuse_address(true));
  acceptor_.bind(endpoint);
  acceptor_.listen(asio::socket_base::max_listen_connections);
  // Read back from the socket, because with port 0 the system picks the number.
  port_ = acceptor_.local_endpoint().port();
  accept();
}

HttpServer::~HttpServer() = default;

void HttpServer::accept() {
  acceptor_.async_accept(
      asio::make_strand(context_),
      asio::bind_executor(acceptStrand_, [this](boost::system::error_code ec, tcp::socket socket) {
        if (ec == asio::error::operation_aborted) return;
        if (ec) return acceptFailed(ec);
        serve(std::move(socket));
        // A shutdown may have closed the acceptor while this handler was queued; the accept chain
        // then ends here.
        if (acceptor_.is_open()) accept();
      }));
}

void HttpServer::serve(tcp::socket socket) {
  boost::system::error_code ignored;
  socket.set_option(tcp::no_delay(true), ignored);
  std::make_shared<HttpSession>(std::move(socket), settings_, handler_, bodyLimit_, admit_, bodies_,
                                traffic_, log_)
      ->start();
}

void HttpServer::acceptFailed(const boost::system::error_code& ec) {
  // Out of descriptors the next accept fails at once: wait a little, and say
  // so at most once a second.
  const auto now = std::chrono::steady_clock::now();
  // With the default 50 ms backoff, about 20 tries fail in a second: one is logged and the others
  // are counted for the next line.
  if (now - acceptLogged_ >= std::chrono::seconds(1)) {
    log_.line("accept: " + ec.message() +
              (acceptErrors_ ? " (and " + std::to_string(acceptErrors_) + " more since)" : ""));
    acceptLogged_ = now;
    acceptErrors_ = 0;
  } else {
    ++acceptErrors_;
  }
  acceptRetry_.expires_after(settings_.acceptBackoff);
  acceptRetry_.async_wait(
      asio::bind_executor(acceptStrand_, [this](const boost::system::error_code& e) {
        if (!e && acceptor_.is_open()) accept();
      }));
}

void HttpServer::run() {
  std::vector<std::thread> others;
  // Starts at 1 because the calling thread serves too: 4 threads means 3 are created.
  for (int i = 1; i < settings_.threads; ++i) others.emplace_back([this] { context_.run(); });
  context_.run();
  for (auto& t : others) t.join();
}

void HttpServer::stop() {
  asio::post(acceptStrand_, [this] {
    boost::system::error_code ignored;
    acceptor_.close(ignored);
    acceptRetry_.cancel();
    context_.stop();
  });
}

}  // namespace server

namespace server {

void HttpServer::drain(std::chrono::milliseconds grace, std::function<void()> first) {
  asio::post(acceptStrand_, [this, grace, first = std::move(first)] {
    traffic_.draining = true;
    // Connections the kernel has already taken are clients waiting too:
    // they are served, and only then is the socket closed.
    boost::system::error_code ignored;
    // Ends the pending asynchronous accept. Non-blocking mode then lets the loop below stop with
    // an error once the queue is empty, where a blocking accept would hang the drain.
    acceptor_.cancel(ignored);
    acceptor_.non_blocking(true, ignored);
    for (;;) {
      boost::system::error_code ec;
      tcp::socket socket(asio::make_strand(context_));
      acceptor_.accept(socket, ec);
      if (ec) break;
      serve(std::move(socket));
    }
    acceptor_.close(ignored);
    acceptRetry_.cancel();
    // The connections just taken have a quiet moment's time to be read.
    traffic_.lastRead = std::chrono::steady_clock::now().time_since_epoch().count();
    if (first) first();
    drainUntil_ = std::chrono::steady_clock::now() + grace;
    checkDrained();
  });
}

void HttpServer::checkDrained() {
  const auto now = std::chrono::steady_clock::now();
  const auto lastRead =
      std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(traffic_.lastRead));
  constexpr auto kQuiet = std::chrono::milliseconds(200);
  // An idle count alone is not enough, as a request may be on its way on an open connection: 200
  // ms must also have passed since headers were last read. drainUntil_ ends the wait regardless.
  if ((traffic_.inFlight.load() == 0 && now - lastRead >= kQuiet) || now >= drainUntil_) {
    context_.stop();
    return;
  }
  drainTimer_.expires_after(std::chrono::milliseconds(20));
  drainTimer_.async_wait([this](const boost::system::error_code&) { checkDrained(); });
}

}  // namespace server
