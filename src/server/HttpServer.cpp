/*
 * Listens on one address and turns each accepted connection into an HttpSession that runs on a
 * shared io_context. The constructor binds and queues the first accept, run() lends threads to the
 * context, and stop() ends them. Sessions keep references to the settings, handler, body limit and
 * log held here. These members are declared before context_, so they outlive the pending
 * operations it destroys.
 */
#include "server/HttpServer.hpp"

#include <boost/asio/ip/address.hpp>
#include <boost/asio/strand.hpp>

#include "server/HttpSession.hpp"

namespace server {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

HttpServer::HttpServer(Settings settings, Handler handler, BodyLimit bodyLimit, ServerLog& log)
    : settings_(std::move(settings)),
      handler_(std::move(handler)),
      bodyLimit_(std::move(bodyLimit)),
      log_(log),
      context_(std::max(1, settings_.threads)),
      acceptor_(context_) {
  const tcp::endpoint endpoint(asio::ip::make_address(settings_.bind), settings_.port);
  acceptor_.open(endpoint.protocol());
  acceptor_.set_option(asio::socket_base::reuse_address(true));
  acceptor_.bind(endpoint);
  acceptor_.listen(asio::socket_base::max_listen_connections);
  port_ = acceptor_.local_endpoint().port();
  accept();
}

HttpServer::~HttpServer() = default;

void HttpServer::accept() {
  // Each connection gets its own strand, so one session's handlers never run at the same time and
  // need no lock.
  acceptor_.async_accept(asio::make_strand(context_),
                         [this](boost::system::error_code ec, tcp::socket socket) {
                           if (ec == asio::error::operation_aborted) return;
                           if (!ec) {
                             boost::system::error_code ignored;
                             socket.set_option(tcp::no_delay(true), ignored);
                             std::make_shared<HttpSession>(std::move(socket), settings_, handler_,
                                                           bodyLimit_, log_)
                                 ->start();
                           } else {
                             log_.line("accept: " + ec.message());
                           }
                           // One accept is pending at a time; each completion queues the next,
                           // also after an error.
                           if (acceptor_.is_open()) accept();
                         });
}

void HttpServer::run() {
  std::vector<std::thread> others;
  // Starts at 1 because the calling thread is the remaining one.
  for (int i = 1; i < settings_.threads; ++i) others.emplace_back([this] { context_.run(); });
  context_.run();
  for (auto& t : others) t.join();
}

void HttpServer::stop() {
  // Stopping the context does not wait for open connections: requests still being read or written
  // are dropped.
  asio::post(context_, [this] {
    boost::system::error_code ignored;
    acceptor_.close(ignored);
    context_.stop();
  });
}

}  // namespace server
