/*
 * Runs one connection as a chain of asynchronous steps: readHeader, onHeader, readBody, onBody,
 * respond, onWrite, and back to readHeader while keep-alive holds. Each step passes on a
 * shared_ptr to the session, so a step that starts nothing new lets the session go and the socket
 * close. Requests that cannot be read leave the chain through refuse(), which answers and closes.
 * The handler is called synchronously in onBody, so the next request is not read until the
 * response has been written.
 */
#include "server/HttpSession.hpp"

#include <boost/asio/write.hpp>
#include <nlohmann/json.hpp>

namespace server {

namespace beast = boost::beast;

namespace {

// A request target or method as a log shows it: printable ASCII only, cut
// short, so a hostile line cannot forge log lines.
std::string printable(std::string_view text) {
  std::string out;
  // Bytes above ASCII become '?' whether char is signed or not: they are either negative or at
  // least 0x7f.
  for (const char c : text.substr(0, 200)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
  return out;
}

std::string_view view(boost::beast::string_view s) { return {s.data(), s.size()}; }

// An IPv6 socket that also takes IPv4 reports such clients as v4-mapped addresses, for which
// is_loopback() alone would be false.
bool fromLoopback(const boost::asio::ip::address& a) {
  return a.is_loopback() || (a.is_v6() && a.to_v6().is_v4_mapped() &&
                             a.to_v6().to_v4().is_loopback());
}

}  // namespace

HttpSession::HttpSession(boost::asio::ip::tcp::socket socket, const HttpServer::Settings& settings,
                         const HttpServer::Handler& handler,
                         const HttpServer::BodyLimit& bodyLimit, ServerLog& log)
    : stream_(std::move(socket)),
      settings_(settings),
      handler_(handler),
      bodyLimit_(bodyLimit),
      log_(log) {
  // The client may already be gone, in which case the lookup fails; the error code keeps the
  // constructor from throwing.
  beast::error_code ec;
  const auto remote = stream_.socket().remote_endpoint(ec);
  peer_.address = ec ? "?" : remote.address().to_string();
}

void HttpSession::start() { readHeader(); }

// A Beast parser serves one message, so each request gets a new one. buffer_ is kept, as it may
// already hold the start of the next request. The deadline also runs while a kept-alive connection
// sits idle.
void HttpSession::readHeader() {
  parser_.emplace();
  parser_->header_limit(static_cast<std::uint32_t>(settings_.headerLimit));
  // The deadline covers the whole request: headers and body.
  stream_.expires_after(settings_.requestDeadline);
  http::async_read_header(stream_, buffer_, *parser_,
                          beast::bind_front_handler(&HttpSession::onHeader, shared_from_this()));
}

void HttpSession::onHeader(beast::error_code ec, std::size_t) {
  // The client closed or went silent, which is the normal end of a kept-alive connection, so
  // nothing is answered or logged.
  if (ec == http::error::end_of_stream || ec == beast::error::timeout ||
      ec == boost::asio::error::eof || ec == boost::asio::error::connection_reset) {
    beast::error_code ignored;
    stream_.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
    return;
  }
  if (ec == http::error::header_limit)
    return refuse(http::status::request_header_fields_too_large, "headers too large");
  if (ec) return refuse(http::status::bad_request, "malformed request");

  // Set after the headers arrived, so the logged time covers the body and the handler but not the
  // wait for a request.
  started_ = std::chrono::steady_clock::now();
  const Request& header = parser_->get();
  // Behind a proxy on this machine, the client is the last address it added.
  beast::error_code endpointError;
  const auto remote = stream_.socket().remote_endpoint(endpointError);
  // The header is believed only from a loopback connection, since a remote client could write
  // anything in it. From "a, b" the last entry, "b", is taken: the earlier ones may come from the
  // client itself. An entry that does not parse as an address is ignored.
  if (!endpointError && fromLoopback(remote.address())) {
    const auto forwarded = header.find("X-Forwarded-For");
    if (forwarded != header.end()) {
      std::string_view list(forwarded->value().data(), forwarded->value().size());
      const auto comma = list.rfind(',');
      std::string_view last = comma == std::string_view::npos ? list : list.substr(comma + 1);
      while (!last.empty() && last.front() == ' ') last.remove_prefix(1);
      boost::system::error_code parseError;
      const auto address = boost::asio::ip::make_address(std::string(last), parseError);
      if (!parseError) peer_.address = address.to_string();
    }
  } else if (!endpointError) {
    peer_.address = remote.address().to_string();
  }

  const std::uint64_t limit = bodyLimit_(header);
  // A declared length over the limit is refused before the body is read, and before a waiting
  // client is told to continue. The parser's own limit catches bodies that declare no length, such
  // as chunked ones.
  if (const auto length = parser_->content_length(); length && *length > limit)
    return refuse(http::status::payload_too_large, "body too large");
  parser_->body_limit(limit);

  const auto expect = header.find(http::field::expect);
  if (expect != header.end() && beast::iequals(expect->value(), "100-continue")) {
    // Static because the buffer only refers to the string, which must live until the write
    // completes. The body is read only after that, so the two steps do not overlap.
    static const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
    boost::asio::async_write(stream_, boost::asio::buffer(kContinue),
                             [self = shared_from_this()](beast::error_code e, std::size_t) {
                               if (e) return;
                               self->readBody();
                             });
    return;
  }
  readBody();
}

void HttpSession::readBody() {
  // A request without a body is complete after its headers, so no further read is started.
  if (parser_->is_done()) return onBody({}, 0);
  http::async_read(stream_, buffer_, *parser_,
                   beast::bind_front_handler(&HttpSession::onBody, shared_from_this()));
}

void HttpSession::onBody(beast::error_code ec, std::size_t) {
  // No answer is tried here; returning drops the last reference and closes the connection.
  if (ec == beast::error::timeout || ec == http::error::end_of_stream ||
      ec == boost::asio::error::eof || ec == boost::asio::error::connection_reset)
    return;
  if (ec == http::error::body_limit)
    return refuse(http::status::payload_too_large, "body too large");
  if (ec) return refuse(http::status::bad_request, "malformed request");

  Request request = parser_->release();
  Response response;
  try {
    response = handler_(request, peer_);
  } catch (const std::exception& e) {
    // The exception's text goes to the log only; the client gets a fixed message.
    log_.line(std::string("error in ") + printable(view(request.target())) + ": " + e.what());
    response = Response(http::status::internal_server_error, request.version());
    response.set(http::field::content_type, "application/json");
    response.body() = R"({"error":"internal error"})";
  }
  // Version, keep-alive and length are set here for every handler response. prepare_payload() must
  // come after the body is final, as it derives Content-Length from it.
  response.version(request.version());
  response.keep_alive(request.keep_alive());
  response.prepare_payload();
  logRequest(request, response);
  respond(std::move(response), !request.keep_alive());
}

// The request may not have been parsed, so the response uses HTTP/1.1 and the log shows dashes for
// method and target.
void HttpSession::refuse(http::status status, const std::string& message) {
  Response response(status, 11);
  response.set(http::field::content_type, "application/json");
  response.body() = nlohmann::json{{"error", message}}.dump();
  response.keep_alive(false);
  response.prepare_payload();
  log_.line("- - " + std::to_string(response.result_int()) + " " + peer_.address + " (" + message +
            ")");
  respond(std::move(response), true);
}

void HttpSession::respond(Response response, bool close) {
  // The write refers to the message without copying it, so it has to stay in place until onWrite
  // releases it.
  response_ = std::make_shared<Response>(std::move(response));
  stream_.expires_after(settings_.writeDeadline);
  http::async_write(stream_, *response_,
                    [self = shared_from_this(), close](beast::error_code ec, std::size_t) {
                      self->onWrite(close, ec);
                    });
}

void HttpSession::onWrite(bool close, beast::error_code ec) {
  response_.reset();
  if (ec || close) {
    beast::error_code ignored;
    // Only the sending side is shut down, which tells the client that the response is complete.
    stream_.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_send, ignored);
    return;
  }
  readHeader();
}

void HttpSession::logRequest(const Request& request, const Response& response) {
  const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                            started_)
                      .count();
  char took[32];
  std::snprintf(took, sizeof took, "%.1f", ms);
  log_.line(printable(view(request.method_string())) + " " + printable(view(request.target())) + " " +
            std::to_string(response.result_int()) + " " + std::to_string(response.body().size()) +
            " " + took + "ms " + peer_.address);
}

}  // namespace server
