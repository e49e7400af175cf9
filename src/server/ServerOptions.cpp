/*
 * Turns the command line into a set of options, or into one message saying what is wrong. Parsing
 * starts from the defaults and walks the arguments once, stopping at the first bad one. Flags fall
 * into groups that share their checks: switches without a value, whole numbers with a range, and
 * texts that may not be empty. Files and the database are not touched here, so a well-formed path
 * or URL may still fail later.
 */
#include "server/ServerOptions.hpp"

#include <boost/asio/ip/address.hpp>
#include <charconv>
#include <cstdlib>
#include <thread>

namespace server {

namespace {

// The whole text must be one decimal number within lo and hi, both included. from_chars skips no
// spaces and takes no plus sign, so " 5" and "+5" are refused. "12x" stops before the end of the
// text, and a number too large for long sets ec; both give nothing.
std::optional<long> integer(const std::string& text, long lo, long hi) {
  long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < lo ||
      value > hi)
    return std::nullopt;
  return value;
}

}  // namespace

// Tries XDG_DATA_HOME, then HOME, and last a folder relative to the working directory. A variable
// that is set but empty counts as not set; otherwise the path would start from nothing.
std::filesystem::path ServerOptions::defaultData() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "shapefall-server";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local/share/shapefall-server";
  return "shapefall-server-data";
}

// The data folder shown is worked out from the environment at the time of the call. The other
// defaults and the ranges are plain text here, so a change to one of them in the code needs the
// same change in this text.
std::string ServerOptions::usage() {
  return "usage: shapefall-server [--port N] [--bind ADDR] [--data DIR] [--db URL] [--www DIR]\n"
         "                        [--threads N] [--readers N] [--writers N] [--max-waiters N]\n"
         "                        [--workers N] [--verify-user NAME]\n"
         "                        [--trust-proxy ADDR]... [--verifier PATH] [--player-cpu S]\n"
         "                        [--address-cpu S] [--migrate] [--keep-days N] "
         "[--no-rate-limits]\n"
         "  --port N          listen on port N (default 8013; 0 picks a free one)\n"
         "  --bind ADDR       listen on ADDR (default 127.0.0.1)\n"
         "  --data DIR        the SQLite database's folder (default " +
         defaultData().string() +
         ")\n"
         "  --db URL          a PostgreSQL database (postgresql://...) instead of SQLite\n"
         "  --www DIR         serve the browser build from DIR\n"
         "  --threads N       HTTP threads (default 2; sockets, and reads from memory)\n"
         "  --readers N       threads for the requests' database reads (default 4)\n"
         "  --writers N       threads for the requests' database writes (default 16)\n"
         "  --max-waiters N   requests that may wait for a run's change at once (default 4096)\n"
         "  --workers N       verification workers (default: half the cores)\n"
         "  --verify-user NAME  the user the verifier runs as when the server is root\n"
         "                    (default nobody; a server that is not root keeps its user)\n"
         "  --trust-proxy ADDR  believe X-Forwarded-For from the proxy at ADDR (repeatable;\n"
         "                    by default it is ignored)\n"
         "  --verifier PATH   the verifier program (default: shapefall-verify beside the\n"
         "                    server, with the known run it is checked on)\n"
         "  --player-cpu S    verifier CPU seconds a player may cost a day (default 120)\n"
         "  --address-cpu S   verifier CPU seconds an address may cost a day (default 600)\n"
         "  --migrate         bring an older database schema up to date (then start the\n"
         "                    other nodes with this version)\n"
         "  --keep-days N     delete the replays outside a board's top 100 once it has been\n"
         "                    closed N days (default 30; 0 keeps them all)\n"
         "  --no-rate-limits  no per-address or per-player limits (load measurements)\n";
}

// On failure the result is empty and error says why; on success error is left as it was. A flag
// given twice keeps its last value, except --trust-proxy, which adds to a list. --help does not
// end the parsing, so a bad argument after it still fails.
std::optional<ServerOptions> ServerOptions::parse(const std::vector<std::string>& args,
                                                  std::string& error) {
  ServerOptions o;
  o.data = defaultData();
  // Half the cores, rounded down: 8 gives 4 and 7 gives 3. One core gives 0, as does a count the
  // system cannot tell, and max lifts both to 1.
  o.workers = std::max(1, static_cast<int>(std::thread::hardware_concurrency()) / 2);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    // Moves i onto the value, so the loop's own step then lands on the next flag; call it once for
    // each flag that takes a value. The flag reference was bound before the move and still names
    // the flag in later messages.
    const auto value = [&]() -> const std::string* {
      if (i + 1 >= args.size()) {
        error = flag + " needs a value";
        return nullptr;
      }
      return &args[++i];
    };
    if (flag == "--help" || flag == "-h") {
      o.help = true;
    } else if (flag == "--no-rate-limits") {
      o.rateLimits = false;
    } else if (flag == "--migrate") {
      o.migrate = true;
    } else if (flag == "--keep-days") {
      const std::string* v = value();
      if (!v) return std::nullopt;
      // Zero is a valid answer here, as it means keeping all replays, so this flag is apart from
      // the numbers that start at 1.
      const auto n = integer(*v, 0, 36500);
      if (!n) {
        error = "--keep-days takes a number of days from 0 to 36500, not '" + *v + "'";
        return std::nullopt;
      }
      o.keepDays = static_cast<int>(*n);
    } else if (flag == "--port" || flag == "--threads" || flag == "--workers" ||
               flag == "--readers" || flag == "--writers" || flag == "--max-waiters" ||
               flag == "--player-cpu" || flag == "--address-cpu") {
      const std::string* v = value();
      if (!v) return std::nullopt;
      const bool cpu = flag == "--player-cpu" || flag == "--address-cpu";
      // The CPU allowances are seconds in a day, so they end at 86,400, the length of a day. The
      // thread and worker counts share the last bound, 256.
      const long hi = flag == "--port"          ? 65535
                      : cpu                     ? 86'400
                      : flag == "--max-waiters" ? 1'000'000
                                                : 256;
      // Only the port may be 0, which asks for a free one. The ranges also make the casts below
      // exact: 65535 is the largest value a 16-bit port holds.
      const auto n = integer(*v, flag == "--port" ? 0 : 1, hi);
      if (!n) {
        // The message is built from the same bounds as the check: "--port 70000" gives "--port
        // takes a number from 0 to 65535, not '70000'".
        error = flag + " takes a number from " + (flag == "--port" ? "0" : "1") + " to " +
                std::to_string(hi) + ", not '" + *v + "'";
        return std::nullopt;
      }
      if (flag == "--player-cpu") o.playerCpu = static_cast<int>(*n);
      if (flag == "--address-cpu") o.addressCpu = static_cast<int>(*n);
      if (flag == "--port") o.port = static_cast<std::uint16_t>(*n);
      if (flag == "--threads") o.threads = static_cast<int>(*n);
      if (flag == "--workers") o.workers = static_cast<int>(*n);
      if (flag == "--readers") o.readers = static_cast<int>(*n);
      if (flag == "--writers") o.writers = static_cast<int>(*n);
      if (flag == "--max-waiters") o.maxWaiters = static_cast<int>(*n);
    } else if (flag == "--bind" || flag == "--data" || flag == "--db" || flag == "--www" ||
               flag == "--verify-user" || flag == "--trust-proxy" || flag == "--verifier") {
      const std::string* v = value();
      if (!v) return std::nullopt;
      // An argument can be present and still empty, for example from an unset shell variable in
      // quotes; it is treated like a missing one.
      if (v->empty()) {
        error = flag + " needs a value";
        return std::nullopt;
      }
      if (flag == "--bind") o.bind = *v;
      if (flag == "--verify-user") o.verifyUser = *v;
      if (flag == "--trust-proxy") {
        // With an error code make_address reports a bad address here instead of throwing, so it
        // becomes a usage message. Host names are refused too, since nothing is looked up.
        boost::system::error_code ec;
        auto address = boost::asio::ip::make_address(*v, ec);
        if (ec) {
          error = "--trust-proxy takes an IP address, not '" + *v + "'";
          return std::nullopt;
        }
        // An IPv4 address written in its mapped IPv6 form is turned back into plain IPv4, and
        // to_string then gives one spelling per address, so the list can be compared as text.
        if (address.is_v6() && address.to_v6().is_v4_mapped())
          address = boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, address.to_v6());
        o.trustedProxies.push_back(address.to_string());
      }
      if (flag == "--data") o.data = *v;
      if (flag == "--www") o.www = std::filesystem::path(*v);
      if (flag == "--verifier") o.verifier = *v;
      if (flag == "--db") {
        // Both schemes are accepted, as PostgreSQL's own client library does. The message leaves
        // the value out, unlike the others: a database URL can carry a password.
        if (!v->starts_with("postgresql://") && !v->starts_with("postgres://")) {
          error = "--db takes a postgresql:// URL (SQLite is the default, in --data)";
          return std::nullopt;
        }
        o.database = *v;
      }
    } else {
      // Arguments that are not flags end here too, as there are no positional ones.
      error = "unknown flag '" + flag + "'";
      return std::nullopt;
    }
  }
  return o;
}

}  // namespace server
