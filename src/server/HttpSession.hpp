#pragma once

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <memory>
#include <optional>

#include "server/HttpServer.hpp"

namespace server {

// One client connection: reads requests one after another (keep-alive),
// each under the server's request deadline and limits, answers each with
// the handler, and closes on an error, a timeout or "Connection: close".
// Owned by the asynchronous operations in flight (shared_from_this).
class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(boost::asio::ip::tcp::socket socket, const HttpServer::Settings& settings,
              const HttpServer::Handler& handler, const HttpServer::BodyLimit& bodyLimit,
              ServerLog& log);
  void start();

 private:
  void readHeader();
  void onHeader(boost::beast::error_code ec, std::size_t bytes);
  void readBody();
  void onBody(boost::beast::error_code ec, std::size_t bytes);
  void respond(Response response, bool close);
  void onWrite(bool close, boost::beast::error_code ec);
  // Answers a request that could not be read, and closes.
  void refuse(http::status status, const std::string& message);
  void logRequest(const Request& request, const Response& response);

  boost::beast::tcp_stream stream_;
  boost::beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::shared_ptr<Response> response_;  // alive until its write completes
  const HttpServer::Settings& settings_;
  const HttpServer::Handler& handler_;
  const HttpServer::BodyLimit& bodyLimit_;
  ServerLog& log_;
  Peer peer_;
  std::chrono::steady_clock::time_point started_;
};

}  // namespace server
