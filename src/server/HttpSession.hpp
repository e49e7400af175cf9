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
              const HttpServer::Admit& admit, BodyBudget& bodies, HttpServer::Traffic& traffic,
              ServerLog& log);
  ~HttpSession();
  void start();

 private:
  void readHeader();
  void onHeader(boost::beast::error_code ec, std::size_t bytes);
  // Goes on with a request its headers admitted (refused: answered unread).
  void admitted(std::optional<Response> refused);
  void readBody();
  void onBody(boost::beast::error_code ec, std::size_t bytes);
  // The handler's answer to request, on this connection's strand.
  void answer(const Request& request, Response response);
  void respond(Response response, bool close);
  void onWrite(bool close, boost::beast::error_code ec);
  void drain();
  // Answers a request refused before its body was read, and closes.
  void answerUnread(Response response);
  // Answers a request that could not be read, and closes.
  void refuse(http::status status, const std::string& message);
  void logRequest(const Request& request, const Response& response);
  // The client's address: the peer's, or the last one a trusted proxy added.
  std::string clientAddress(const Request& header) const;
  // Gives back the share of the bodies' budget this request holds.
  void giveBack();

  boost::beast::tcp_stream stream_;
  boost::beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::shared_ptr<Response> response_;  // alive until its write completes
  const HttpServer::Settings& settings_;
  const HttpServer::Handler& handler_;
  const HttpServer::BodyLimit& bodyLimit_;
  const HttpServer::Admit& admit_;
  BodyBudget& bodies_;
  HttpServer::Traffic& traffic_;
  bool handling_ = false;    // a request was handed to the handler and is not yet answered
  std::uint64_t held_ = 0;   // bytes of bodies_ this request holds
  std::uint64_t limit_ = 0;  // the request's body limit in bytes
  ServerLog& log_;
  static constexpr std::chrono::seconds kLinger{5};  // a refused client's last bytes, dropped
  Peer peer_;
  std::string remote_;  // the connection's own address
  std::chrono::steady_clock::time_point started_;
  bool lingering_ = false;  // a refusal was sent: drain before closing
};

}  // namespace server
