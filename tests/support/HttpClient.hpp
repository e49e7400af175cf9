/*
 * Sends one request to the local test server and hands back the status, headers and body as plain
 * values. get() and post() both go through request(), which opens a new connection on each call
 * and keeps nothing between calls. Errors thrown on the way don't reach the test: they show as
 * status 0, so check status before the rest.
 */
#pragma once

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace testing_support {

// A plain HTTP/1.1 client for the server's tests: one connection per
// request, to 127.0.0.1 only, with a deadline so a test never hangs on a
// server that does not answer.
struct HttpAnswer {
  int status = 0;  // 0: no answer (connection refused, reset or timed out)
  std::map<std::string, std::string> headers;
  std::string body;

  // Parsing with exceptions off: a body that isn't JSON gives a discarded value instead of a
  // throw.
  nlohmann::json json() const { return nlohmann::json::parse(body, nullptr, false); }
  // The lookup is case-sensitive, so name must be spelled as the server sent it. A missing header
  // and an empty one both give "".
  std::string header(const std::string& name) const {
    const auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
  }
};

class HttpClient {
 public:
  explicit HttpClient(unsigned short port) : port_(port) {}
  unsigned short port() const { return port_; }

  HttpAnswer request(boost::beast::http::verb method, const std::string& target,
                     const std::string& body = {},
                     const std::map<std::string, std::string>& headers = {},
                     std::chrono::milliseconds deadline = std::chrono::seconds(20)) const {
    namespace beast = boost::beast;
    namespace http = beast::http;
    HttpAnswer answer;
    try {
      boost::asio::io_context context;
      beast::tcp_stream stream(context);
      stream.expires_after(deadline);
      stream.connect(
          boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port_));
      http::request<http::string_body> req(method, target, 11);
      req.set(http::field::host, "127.0.0.1");
      // Set after Host, so a caller can replace it.
      for (const auto& [k, v] : headers) req.set(k, v);
      req.body() = body;
      // Adds Content-Length from the body, which must be set by now. An empty POST or PUT still
      // announces length 0; a GET without a body carries no length.
      if (!body.empty() || method == http::verb::post || method == http::verb::put)
        req.prepare_payload();
      http::write(stream, req);
      beast::flat_buffer buffer;
      http::response_parser<http::string_body> parser;
      parser.body_limit(64 * 1024 * 1024);
      http::read(stream, buffer, parser);
      const auto& res = parser.get();
      // Filled in only after the whole response was read, so a connection that breaks halfway, or
      // a body over the 64 MiB limit, leaves status at 0.
      answer.status = res.result_int();
      for (const auto& f : res)
        answer.headers[std::string(f.name_string())] = std::string(f.value());
      answer.body = res.body();
    } catch (const std::exception&) {
    }
    return answer;
  }

  HttpAnswer get(const std::string& target) const {
    return request(boost::beast::http::verb::get, target);
  }
  HttpAnswer post(const std::string& target, const std::string& body,
                  const std::map<std::string, std::string>& headers = {}) const {
    return request(boost::beast::http::verb::post, target, body, headers);
  }

 private:
  unsigned short port_;
};

}  // namespace testing_support
