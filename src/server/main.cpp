// shapefall-server: the daily challenge's boards. See ServerOptions for the
// command line and the README's "Online" section for the API.
#include <unistd.h>

#include <boost/asio/signal_set.hpp>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>

#include "daily/DailyChallenge.hpp"
#include "platform/storage/WriterLock.hpp"
#include "server/BoardIndexes.hpp"
#include "server/Crypto.hpp"
#include "server/HttpServer.hpp"
#include "server/PgListener.hpp"
#include "server/PostgresStorage.hpp"
#include "server/Router.hpp"
#include "server/RunWaiters.hpp"
#include "server/ServerLog.hpp"
#include "server/ServerOptions.hpp"
#include "server/SqliteStorage.hpp"
#include "server/StoragePools.hpp"
#include "server/StorageUpkeep.hpp"
#include "server/VerificationWorkers.hpp"
#include "server/VerifierCheck.hpp"
#include "server/VerifierProcess.hpp"
#include "state/RulesVersion.hpp"

namespace {

// The verifier is built beside the server.
std::filesystem::path verifierProgram() {
  std::error_code ec;
  // The link names the running executable, so the result does not depend on the working directory.
  // If it cannot be read, the verifier is looked for in the current directory.
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (ec ? std::filesystem::path(".") : self.parent_path()) / "shapefall-verify";
}

server::VerifierLimits verifierLimits() { return server::VerifierLimits::forThisBuild(); }

std::string nodeName() {
  char host[256] = {};
  ::gethostname(host, sizeof host - 1);
  return std::string(host) + ":" + std::to_string(::getpid()) + ":" + server::Crypto::randomHex(4);
}

// How long a stopping server goes on answering the requests it has read.
constexpr std::chrono::seconds kDrain{10};

int serve(const server::ServerOptions& options, server::ServerLog& log) {
  std::unique_ptr<server::Storage> storage;
  // The storage pools' threads and the workers each hold a connection at
  // most, and index builds one more.
  const int connections = options.readers + options.writers + options.workers + 2;
  if (options.database) {
    storage =
        std::make_unique<server::PostgresStorage>(*options.database, connections, options.migrate);
    log.line("storage: postgresql");
  } else {
    std::filesystem::create_directories(options.data);
    // One process per SQLite folder: its leases can then all be released at
    // start, since no other process can hold one.
    const auto lock = platform::WriterLock::acquire(options.data / "server.lock");
    if (lock.status != platform::WriterLock::Status::Held) {
      std::cerr << "shapefall-server: " << options.data.string() << " is in use by another server ("
                << lock.error << ")\n";
      return 1;
    }
    storage = std::make_unique<server::SqliteStorage>(options.data / "shapefall.db",
                                                      options.readers + 2, options.migrate);
    storage->releaseAll();
    log.line("storage: sqlite " + (options.data / "shapefall.db").string());
  }

  // Ranks and board reads come from this node's index of each board, which
  // every verdict reaches: this node's workers' at once, other nodes' by
  // NOTIFY (after a lost connection the indexes are read again).
  server::BoardIndexes indexes(*storage);
  server::RunWaiters waiters(static_cast<std::size_t>(options.maxWaiters));
  const auto decided = [&](std::int64_t run) {
    try {
      indexes.decided(run);
      waiters.changed(run);
    } catch (const std::exception& e) {
      log.line("board index: run " + std::to_string(run) + ": " + e.what());
    }
  };
  std::unique_ptr<server::PgListener> listener;
  if (options.database)
    listener = std::make_unique<server::PgListener>(
        *options.database,
        std::vector<std::string>{std::string(server::Storage::kVerdictChannel),
                                 std::string(server::Storage::kNameChannel),
                                 std::string(server::Storage::kGoneChannel)},
        [&](std::string_view channel, std::int64_t id) {
          if (channel == server::Storage::kVerdictChannel) decided(id);
          if (channel == server::Storage::kNameChannel) indexes.renamed(id);
          if (channel == server::Storage::kGoneChannel) indexes.playerGone(id, {});
        },
        [&] {
          indexes.reload();
          // What was missed may have been a waiter's verdict: they look again.
          waiters.wakeAll();
        },
        log);

  // A root server's verifier drops to an unprivileged user; any other
  // keeps the server's (and refuses a user named on the command line).
  const std::string verifyUser =
      ::geteuid() == 0 && options.verifyUser.empty() ? "nobody" : options.verifyUser;
  const server::VerifierProcess verifier(
      options.verifier.empty() ? verifierProgram() : options.verifier, verifierLimits(),
      verifyUser);
  // No run is taken before the verifier has verified a known one here.
  std::string error;
  const auto known = server::VerifierCheck::load(verifier.program().parent_path(), error);
  const std::optional<server::VerifierCheck> knownCheck =
      known ? std::optional<server::VerifierCheck>(*known) : std::nullopt;
  const auto check =
      knownCheck ? knownCheck->run(verifier) : server::VerifierCheck::Result{false, error, {}};
  if (!check.ok) {
    std::cerr << "shapefall-server: the verifier " << verifier.program().string()
              << " does not work: " << check.problem << "\n";
    return 1;
  }
  if (!check.sandbox.empty()) log.line("verifier sandbox: " + check.sandbox + "; going on without");
  // The same check again after each failure of the verifier, to tell the
  // server's fault from the replay's.
  const auto recheck = [&](std::string& problem) {
    const auto again = knownCheck->run(verifier);
    problem = again.problem;
    return again.ok;
  };
  server::VerificationWorkers workers(*storage, verifier, recheck, log,
                                      {.workers = options.workers,
                                       .rules = game::kRulesVersion,
                                       .node = nodeName(),
                                       .checked = true,
                                       .decided = decided});

  server::StorageUpkeep upkeep(*storage, log, {.keepDays = options.keepDays});

  server::ApiLimits limits;
  limits.enabled = options.rateLimits;
  limits.playerCpuMsPerDay = std::int64_t{options.playerCpu} * 1000;
  limits.addressCpuMsPerDay = std::int64_t{options.addressCpu} * 1000;
  server::StoragePools pools(options.readers, options.writers);
  server::Router router(
      {*storage, indexes, pools, waiters, log}, limits, game::kRulesVersion,
      [&] { workers.wake(); }, options.www);
  server::HttpServer http(
      {.bind = options.bind,
       .port = options.port,
       .threads = options.threads,
       .trustedProxies = options.trustedProxies},
      [&](std::shared_ptr<server::Request> request, const server::Peer& peer,
          server::HttpServer::Respond respond) {
        router.handle(std::move(request), peer, std::move(respond));
      },
      [](const server::Request& request) { return server::Api::bodyLimit(request); }, log,
      [&](const server::Request& header, const server::Peer& peer,
          server::HttpServer::Admitted done) { router.admit(header, peer, std::move(done)); });

  boost::asio::signal_set signals(http.context(), SIGTERM, SIGINT);
  signals.async_wait([&](const boost::system::error_code& ec, int signal) {
    if (ec) return;
    // Stop accepting, answer the waiting requests at once and the rest as
    // they finish (up to kDrain), then the workers hand back their claims.
    log.line("signal " + std::to_string(signal) + ": stopping");
    http.drain(kDrain, [&] { waiters.close(); });
  });
  // Tests and scripts read the port from this line.
  std::printf("shapefall-server: listening on http://%s:%u/\n", options.bind.c_str(),
              static_cast<unsigned>(http.port()));
  std::fflush(stdout);
  // Today's board is read into its index now, not at the first request.
  pools.post(server::ApiRoute::Work::Read, [&] {
    try {
      indexes.warm(game::DailyChallenge::today().board());
    } catch (const std::exception& e) {
      log.line(std::string("board index: ") + e.what());
    }
  });
  http.run();
  // A second signal while the workers hand back their claims would cut that
  // short (the signal set goes before them): the rest of the way is quick.
  std::signal(SIGTERM, SIG_IGN);
  std::signal(SIGINT, SIG_IGN);
  pools.join();
  log.line("stopped");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const auto options =
      server::ServerOptions::parse(std::vector<std::string>(argv + 1, argv + argc), error);
  // Exit code 2 means a bad command line, while 1 means the server failed to start or run.
  if (!options) {
    std::cerr << "shapefall-server: " << error << "\n" << server::ServerOptions::usage();
    return 2;
  }
  if (options->help) {
    std::cout << server::ServerOptions::usage();
    return 0;
  }
  server::ServerLog log;
  try {
    return serve(*options, log);
  } catch (const std::exception& e) {
    std::cerr << "shapefall-server: " << e.what() << "\n";
    return 1;
  }
}
