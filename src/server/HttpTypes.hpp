#pragma once

#include <boost/beast/http.hpp>
#include <string>

namespace server {

namespace http = boost::beast::http;

using Request = http::request<http::string_body>;
using Response = http::response<http::string_body>;

// Who sent a request: the connection's address, or the proxy's client when
// the connection comes from a proxy on this machine.
struct Peer {
  std::string address;
};

}  // namespace server
