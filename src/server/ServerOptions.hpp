#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace server {

// shapefall-server's command line:
//   [--port N] [--bind ADDR] [--data DIR] [--db URL] [--www DIR] [--threads N] [--readers N]
//   [--writers N] [--max-waiters N] [--workers N] [--verify-user NAME] [--trust-proxy ADDR]...
//   [--verifier PATH] [--player-cpu S] [--address-cpu S] [--migrate] [--keep-days N]
//   [--no-rate-limits] [--help]
struct ServerOptions {
  static constexpr std::uint16_t kDefaultPort = 8013;

  std::uint16_t port = kDefaultPort;  // 0: any free port (the start line says which)
  std::string bind = "127.0.0.1";
  std::filesystem::path data;           // the SQLite folder; a default when not given
  std::optional<std::string> database;  // a postgresql:// URL
  std::optional<std::filesystem::path> www;
  // The verifier program; empty: shapefall-verify beside the server.
  std::filesystem::path verifier;
  int threads = 2;        // HTTP threads: sockets, and reads from memory
  int readers = 4;        // threads for the requests' database reads
  int writers = 16;       // and writes (they mostly wait for a commit)
  int maxWaiters = 4096;  // runs/{id}?wait= requests waiting at once
  int workers = 1;        // verification workers
  bool rateLimits = true;
  // Bring an older database schema up to date (an empty one always is).
  bool migrate = false;
  // Days after a board closes before the replays outside its top 100 are
  // deleted; 0 keeps every replay.
  int keepDays = 30;
  // The user the verifier drops to when the server runs as root (empty:
  // "nobody"); a server that is not root keeps its own user.
  std::string verifyUser;
  // Proxies whose X-Forwarded-For names the client (none by default: the
  // header is ignored), as normalised addresses.
  std::vector<std::string> trustedProxies;
  // Verifier CPU seconds a player and an address may cost a day.
  int playerCpu = 120;
  int addressCpu = 600;
  bool help = false;

  // Nothing and one line in error for a bad flag or value.
  static std::optional<ServerOptions> parse(const std::vector<std::string>& args,
                                            std::string& error);
  static std::string usage();
  // $XDG_DATA_HOME/shapefall-server, else ~/.local/share/shapefall-server.
  static std::filesystem::path defaultData();
};

}  // namespace server
