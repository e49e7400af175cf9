#include "server/HttpSession.hpp"

#include <array>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <iterator>
#include <limits>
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

// An IPv4 address as itself, also when it arrives mapped into IPv6.
boost::asio::ip::address unmapped(const boost::asio::ip::address& a) {
  if (a.is_v6() && a.to_v6().is_v4_mapped())
    return boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, a.to_v6());
  return a;
}

}  // namespace

HttpSession::HttpSession(boost::asio::ip::tcp::socket socket, const HttpServer::Settings& settings,
                         const HttpServer::Handler& handler, const HttpServer::BodyLimit& bodyLimit,
                         const HttpServer::Admit& admit, BodyBudget& bodies,
                         HttpServer::Traffic& traffic, ServerLog& log)
    : stream_(std::move(socket)),
      settings_(settings),
      handler_(handler),
      bodyLimit_(bodyLimit),
      admit_(admit),
      bodies_(bodies),
      traffic_(traffic),
      log_(log) {
  beast::error_code ec;
  const auto remote = stream_.socket().remote_endpoint(ec);
  remote_ = ec ? "?" : unmapped(remote.address()).to_string();
  peer_.address = remote_;
}

HttpSession::~HttpSession() { giveBack(); }

void HttpSession::giveBack() {
  bodies_.give(held_);
  held_ = 0;
}

std::string HttpSession::clientAddress(const Request& header) const {
  bool trusted = false;
  for (const auto& proxy : settings_.trustedProxies) trusted = trusted || proxy == remote_;
  const auto forwarded = header.find("X-Forwarded-For");
  if (!trusted || forwarded == header.end()) return remote_;
  // The proxy appends the address it took the connection from: the last
  // one is the only one it vouches for.
  std::string_view list(forwarded->value().data(), forwarded->value().size());
  const auto comma = list.rfind(',');
  std::string_view last = comma == std::string_view::npos ? list : list.substr(comma + 1);
  while (!last.empty() && (last.front() == ' ' || last.front() == '\t')) last.remove_prefix(1);
  while (!last.empty() && (last.back() == ' ' || last.back() == '\t')) last.remove_suffix(1);
  boost::system::error_code parseError;
  const auto address = boost::asio::ip::make_address(std::string(last), parseError);
  return parseError ? remote_ : unmapped(address).to_string();
}

void HttpSession::start() { readHeader(); }

void HttpSession::readHeader() {
  parser_.emplace();
  parser_->header_limit(static_cast<std::uint32_t>(settings_.headerLimit));
  // The parser would hold Content-Length to its default limit while reading
  // the headers; the real limit is set once they tell what the request is.
  // (Not boost::none: Beast 1.74 compares the length with the empty optional
  // and refuses every body.)
  parser_->body_limit(std::numeric_limits<std::uint64_t>::max());
  // The deadline covers the whole request: headers and body.
  stream_.expires_after(settings_.requestDeadline);
  http::async_read_header(stream_, buffer_, *parser_,
                          beast::bind_front_handler(&HttpSession::onHeader, shared_from_this()));
}

void HttpSession::onHeader(beast::error_code ec, std::size_t) {
  if (ec == http::error::end_of_stream || ec == beast::error::timeout ||
      ec == boost::asio::error::eof || ec == boost::asio::error::connection_reset) {
    beast::error_code ignored;
    stream_.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
    return;
  }
  if (ec == http::error::header_limit)
    return refuse(http::status::request_header_fields_too_large, "headers too large");
  if (ec == http::error::body_limit)
    return refuse(http::status::payload_too_large, "body too large");
  if (ec) return refuse(http::status::bad_request, "malformed request");

  started_ = std::chrono::steady_clock::now();
  traffic_.lastRead = started_.time_since_epoch().count();
  const Request& header = parser_->get();
  peer_.address = clientAddress(header);

  // One way to read the body, so no proxy in front can read another: only
  // "chunked" alone, and never beside a length.
  const auto encodings = header.equal_range(http::field::transfer_encoding);
  if (encodings.first != encodings.second) {
    const bool one = std::next(encodings.first) == encodings.second;
    if (!one || encodings.first->value() != "chunked" ||
        header.find(http::field::content_length) != header.end())
      return refuse(http::status::bad_request, "Transfer-Encoding other than chunked");
  }

  const std::uint64_t limit = bodyLimit_(header);
  const auto length = parser_->content_length();
  if (length && *length > limit) return refuse(http::status::payload_too_large, "body too large");
  limit_ = limit;
  // Token and allowances from the headers alone: a refused request costs
  // no body. Counted in flight meanwhile, so a draining server waits for it.
  if (!admit_) return admitted(std::nullopt);
  ++traffic_.inFlight;
  admit_(header, peer_, [self = shared_from_this()](std::optional<Response> refused) {
    boost::asio::dispatch(self->stream_.get_executor(),
                          [self, refused = std::move(refused)]() mutable {
                            --self->traffic_.inFlight;
                            self->admitted(std::move(refused));
                          });
  });
}

void HttpSession::admitted(std::optional<Response> refused) {
  if (refused) return answerUnread(std::move(*refused));
  const Request& header = parser_->get();
  const std::uint64_t limit = limit_;
  const auto length = parser_->content_length();
  parser_->body_limit(limit);
  // A share of the bodies' budget: what it says it sends, or its limit when
  // it does not say. Nothing is set aside in memory for it.
  const bool chunked = parser_->chunked();
  const std::uint64_t share = length ? *length : chunked ? limit : 0;
  if (share > 0 && !bodies_.take(share)) {
    Response busy(http::status::service_unavailable, header.version());
    busy.set(http::field::content_type, "application/json");
    busy.set(http::field::retry_after, "1");
    busy.body() = R"({"error":"the server is busy; try again shortly"})";
    return answerUnread(std::move(busy));
  }
  held_ = share;

  const auto expect = header.find(http::field::expect);
  if (expect != header.end() && beast::iequals(expect->value(), "100-continue")) {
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
  giveBack();
  if (ec == beast::error::timeout || ec == http::error::end_of_stream ||
      ec == boost::asio::error::eof || ec == boost::asio::error::connection_reset)
    return;
  if (ec == http::error::body_limit)
    return refuse(http::status::payload_too_large, "body too large");
  if (ec) return refuse(http::status::bad_request, "malformed request");

  auto request = std::make_shared<Request>(parser_->release());
  handling_ = true;
  ++traffic_.inFlight;
  auto self = shared_from_this();
  // Answered on the session's strand: at once when the answer is made on it
  // (a read answered from memory), else queued there from the pool's thread.
  HttpServer::Respond respond = [self, request](Response response) {
    boost::asio::dispatch(self->stream_.get_executor(),
                          [self, request, response = std::move(response)]() mutable {
                            self->answer(*request, std::move(response));
                          });
  };
  try {
    handler_(request, peer_, std::move(respond));
  } catch (const std::exception& e) {
    log_.line(std::string("error in ") + printable(view(request->target())) + ": " + e.what());
    Response failed(http::status::internal_server_error, request->version());
    failed.set(http::field::content_type, "application/json");
    failed.body() = R"({"error":"internal error"})";
    answer(*request, std::move(failed));
  }
}

void HttpSession::answer(const Request& request, Response response) {
  // A draining server answers and closes: no next request on this one.
  const bool keep = request.keep_alive() && !traffic_.draining;
  response.version(request.version());
  response.keep_alive(keep);
  response.prepare_payload();
  logRequest(request, response);
  respond(std::move(response), !keep);
}

void HttpSession::refuse(http::status status, const std::string& message) {
  Response response(status, 11);
  response.set(http::field::content_type, "application/json");
  response.body() = nlohmann::json{{"error", message}}.dump();
  response.keep_alive(false);
  response.prepare_payload();
  log_.line("- - " + std::to_string(response.result_int()) + " " + peer_.address + " (" + message +
            ")");
  lingering_ = true;
  respond(std::move(response), true);
}

void HttpSession::answerUnread(Response response) {
  response.keep_alive(false);
  response.prepare_payload();
  logRequest(parser_->get(), response);
  lingering_ = true;
  respond(std::move(response), true);
}

void HttpSession::respond(Response response, bool close) {
  // Nothing is ever to be read as another type than it says.
  response.set("X-Content-Type-Options", "nosniff");
  response_ = std::make_shared<Response>(std::move(response));
  stream_.expires_after(settings_.writeDeadline);
  http::async_write(stream_, *response_,
                    [self = shared_from_this(), close](beast::error_code ec, std::size_t) {
                      self->onWrite(close, ec);
                    });
}

void HttpSession::onWrite(bool close, beast::error_code ec) {
  response_.reset();
  if (handling_) {
    handling_ = false;
    --traffic_.inFlight;
  }
  if (ec || close) {
    beast::error_code ignored;
    stream_.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_send, ignored);
    if (!ec && lingering_) drain();
    return;
  }
  readHeader();
}

void HttpSession::drain() {
  // Closing with unread bytes would reset the connection and could destroy
  // the refusal before the client reads it, so what the client still sends
  // is read and dropped for a while (a bounded time: the deadline).
  stream_.expires_after(kLinger);
  auto sink = std::make_shared<std::array<char, 16 * 1024>>();
  stream_.async_read_some(boost::asio::buffer(*sink),
                          [self = shared_from_this(), sink](beast::error_code e, std::size_t) {
                            if (!e) self->drain();
                          });
}

void HttpSession::logRequest(const Request& request, const Response& response) {
  const auto ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started_)
          .count();
  char took[32];
  std::snprintf(took, sizeof took, "%.1f", ms);
  log_.line(printable(view(request.method_string())) + " " + printable(view(request.target())) +
            " " + std::to_string(response.result_int()) + " " +
            std::to_string(response.body().size()) + " " + took + "ms " + peer_.address);
}

}  // namespace server
