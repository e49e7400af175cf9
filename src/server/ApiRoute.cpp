/*
 * Compares a route's shape with a request path one segment at a time, without copying: the params
 * are views into the caller's path.
 */
#include "server/ApiRoute.hpp"

namespace server {

bool ApiRoute::matches(std::string_view path, Params& params) const {
  std::string_view rest = shape;
  std::size_t n = 0;
  while (true) {
    const auto cut = rest.find('/');
    const std::string_view want = rest.substr(0, cut);
    const auto slash = path.find('/');
    const std::string_view got = path.substr(0, slash);
    if (want == "*") {
      if (got.empty() || n == kMaxParams) return false;
      params[n++] = got;
    } else if (want != got) {
      return false;
    }
    if (cut == std::string_view::npos || slash == std::string_view::npos)
      return cut == std::string_view::npos && slash == std::string_view::npos;
    rest.remove_prefix(cut + 1);
    path.remove_prefix(slash + 1);
  }
}

}  // namespace server
