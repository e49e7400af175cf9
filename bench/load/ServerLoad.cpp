// shapefall-load: a bounded load on a shapefall-server on this machine, for
// the figures in the README (scripts/load.sh runs it).
//
//   shapefall-load --port N [--clients 50] [--seconds 60] [--submit-every S]
//                  [--pause MS] SCORE:REPLAY...
//
// Each client is one player on one keep-alive connection to 127.0.0.1 (no
// other address is ever dialled). It submits a run every S seconds (the
// replays in turn, claimed at their scores) and reads the rest of the time:
// today's top 100, its last run's status, the day, with MS milliseconds
// between its requests (0: as fast as the answers come). At the end every
// acknowledged run is waited for (at most five minutes), so a run that never
// gets a verdict counts as lost. Prints p50/p99 per endpoint, errors, lost
// runs and the verdicts per second.
#include <algorithm>
#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
using Clock = std::chrono::steady_clock;

// Filled while the arguments are parsed and only read after that, so the client threads share the
// list without a lock.
struct Replay {
  long long score;
  std::string bytes;
};

// One keep-alive connection; reconnects after an error.
class Connection {
 public:
  explicit Connection(unsigned short port) : port_(port) {}
  // The status (0 on a transport error) and the body.
  std::pair<int, std::string> exchange(http::verb method, const std::string& target,
                                       const std::string& body,
                                       const std::map<std::string, std::string>& headers) {
    // Failures to connect, write or read throw and all end as status 0. That matches no expected
    // status, so the caller counts an error and the client's loop goes on.
    try {
      if (!stream_) {
        stream_.emplace(context_);
        stream_->connect({boost::asio::ip::make_address("127.0.0.1"), port_});
        // As browsers do: without it the body's last segment waits for the
        // server's delayed ACK.
        stream_->socket().set_option(boost::asio::ip::tcp::no_delay(true));
      }
      stream_->expires_after(std::chrono::seconds(30));
      http::request<http::string_body> req(method, target, 11);
      req.set(http::field::host, "127.0.0.1");
      for (const auto& [k, v] : headers) req.set(k, v);
      req.body() = body;
      req.keep_alive(true);
      // Sets Content-Length from the body, so it has to follow the body's assignment.
      req.prepare_payload();
      http::write(*stream_, req);
      http::response_parser<http::string_body> parser;
      // A longer body makes the read throw, which comes back as status 0.
      parser.body_limit(16 * 1024 * 1024);
      // The buffer outlives the call because a read may take in bytes past the end of this answer,
      // and the next read on the connection needs them.
      http::read(*stream_, buffer_, parser);
      auto res = parser.release();
      if (!res.keep_alive()) stream_.reset();
      return {res.result_int(), std::move(res.body())};
    } catch (const std::exception&) {
      // Both go together: bytes left from a half-read answer would otherwise be parsed as the
      // start of the next connection's first answer.
      stream_.reset();
      buffer_.clear();
      return {0, {}};
    }
  }

 private:
  unsigned short port_;
  boost::asio::io_context context_;
  std::optional<beast::tcp_stream> stream_;
  beast::flat_buffer buffer_;
};

// Failed requests stay in ms too, so errors counts a part of the samples, not an addition to them.
struct Samples {
  std::vector<double> ms;
  long errors = 0;
};

// Client threads call add() concurrently, hence its lock. print() and errors() take none and may
// run only once those threads are joined.
class Figures {
 public:
  void add(const std::string& endpoint, double ms, bool ok) {
    std::lock_guard lock(mutex_);
    auto& s = samples_[endpoint];
    s.ms.push_back(ms);
    if (!ok) ++s.errors;
  }
  void print(double seconds) {
    std::printf("%-34s %8s %8s %8s %8s %7s\n", "endpoint", "requests", "p50 ms", "p99 ms", "max ms",
                "errors");
    for (auto& [name, s] : samples_) {
      std::sort(s.ms.begin(), s.ms.end());
      // Takes the sample at index q * size, rounded down and capped at the last one, which relies
      // on the sort above. With 50 samples p50 is index 25 and p99 is index 49 (49.5 cut), the
      // same as the maximum.
      const auto at = [&](double q) {
        return s.ms.empty() ? 0.0 : s.ms[std::min(s.ms.size() - 1, std::size_t(q * s.ms.size()))];
      };
      std::printf("%-34s %8zu %8.2f %8.2f %8.2f %7ld\n", name.c_str(), s.ms.size(), at(0.50),
                  at(0.99), s.ms.empty() ? 0.0 : s.ms.back(), s.errors);
    }
    long total = 0;
    for (auto& [name, s] : samples_) total += static_cast<long>(s.ms.size());
    std::printf("requests per second: %.0f\n", total / seconds);
  }
  long errors() const {
    long e = 0;
    for (const auto& [name, s] : samples_) e += s.errors;
    return e;
  }

 private:
  std::mutex mutex_;
  std::map<std::string, Samples> samples_;
};

// Exit code 2 marks bad arguments, apart from the 1 of a missing server or a failed load.
int usage() {
  std::cerr << "usage: shapefall-load --port N [--clients 50] [--seconds 60] [--submit-every S] "
               "[--board B] [--pause MS] SCORE:REPLAY...\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  unsigned short port = 0;
  int clients = 50;
  double seconds = 60;
  double submitEvery = 5;
  double pauseMs = 0;
  std::string board;
  std::vector<Replay> replays;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    // Options are matched before the colon test. One given last without its value matches no
    // branch here and ends in usage().
    if (a == "--port" && hasValue)
      port = static_cast<unsigned short>(std::stoi(argv[++i]));
    else if (a == "--clients" && hasValue)
      clients = std::stoi(argv[++i]);
    else if (a == "--seconds" && hasValue)
      seconds = std::stod(argv[++i]);
    else if (a == "--submit-every" && hasValue)
      submitEvery = std::stod(argv[++i]);
    else if (a == "--board" && hasValue)
      board = argv[++i];
    else if (a == "--pause" && hasValue)
      pauseMs = std::stod(argv[++i]);
    else if (a.find(':') != std::string::npos) {
      // The first colon splits the argument, so the path may hold more of them: 1200:run.bin
      // claims 1200 for run.bin. A file that can't be opened reads as empty and is refused below.
      std::ifstream in(a.substr(a.find(':') + 1), std::ios::binary);
      Replay r{std::stoll(a.substr(0, a.find(':'))),
               std::string(std::istreambuf_iterator<char>(in), {})};
      if (r.bytes.empty()) return usage();
      replays.push_back(std::move(r));
    } else {
      return usage();
    }
  }
  if (port == 0 || replays.empty() || clients < 1 || seconds <= 0 || seconds > 600 || clients > 500)
    return usage();

  Figures figures;
  // Asked once, before the clock starts and outside the figures, so all clients use one board for
  // the whole load. It also stops early when no server answers; with --board this probe is
  // skipped.
  if (board.empty()) {
    Connection c(port);
    const auto [status, body] = c.exchange(http::verb::get, "/api/v1/daily", "", {});
    if (status != 200) {
      std::cerr << "shapefall-load: no server on 127.0.0.1:" << port << "\n";
      return 1;
    }
    board = nlohmann::json::parse(body)["board"];
  }
  std::mutex runsMutex;
  std::vector<long long> runs;
  const auto start = Clock::now();
  const auto end =
      start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  std::vector<std::thread> threads;
  // c is captured by value because the loop goes on changing it. The rest is captured by reference
  // and outlives the threads, which are joined below.
  for (int c = 0; c < clients; ++c)
    threads.emplace_back([&, c] {
      Connection conn(port);
      // The time includes a reconnect if exchange() needs one, but not the wait for the figures'
      // lock, which is taken after the clock is read.
      const auto timed = [&](const std::string& name, http::verb method, const std::string& target,
                             const std::string& body,
                             const std::map<std::string, std::string>& headers, int expected) {
        const auto t0 = Clock::now();
        auto answer = conn.exchange(method, target, body, headers);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        figures.add(name, ms, answer.first == expected);
        return answer;
      };
      const auto player = timed("POST /players", http::verb::post, "/api/v1/players", "", {}, 201);
      // Without a token the client can't submit, so it leaves. Its failure is already counted and
      // the others carry on.
      if (player.first != 201) return;
      const std::string token = nlohmann::json::parse(player.second)["token"];
      // Clients start their submissions spread over the first interval.
      auto nextSubmit = start + std::chrono::duration_cast<Clock::duration>(
                                    std::chrono::duration<double>(submitEvery * c / clients));
      long long lastRun = 0;
      std::size_t sent = 0;
      for (long n = 0; Clock::now() < end; ++n) {
        if (pauseMs > 0)
          std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(pauseMs));
        if (Clock::now() >= nextSubmit) {
          // Steps from the planned time, not from now, so slow answers don't stretch the interval;
          // a client that is behind submits again at once until it catches up. With 50 clients and
          // 5 s, client 10 is due at 1 s, 6 s, 11 s.
          nextSubmit += std::chrono::duration_cast<Clock::duration>(
              std::chrono::duration<double>(submitEvery));
          // The offset by c makes neighbouring clients start on different replays: with three,
          // client 1 sends 1, 2, 0.
          const Replay& r = replays[(static_cast<std::size_t>(c) + sent++) % replays.size()];
          const auto a = timed("POST /boards/B/runs (202)", http::verb::post,
                               "/api/v1/boards/" + board + "/runs", r.bytes,
                               {{"Authorization", "Bearer " + token},
                                {"X-Claimed-Score", std::to_string(r.score)},
                                {"Content-Type", "application/octet-stream"}},
                               202);
          if (a.first == 202) {
            lastRun = nlohmann::json::parse(a.second)["run"];
            std::lock_guard lock(runsMutex);
            runs.push_back(lastRun);
          }
          // n still advances, so a submission uses up one turn of the reading cycle below.
          continue;
        }
        switch (n % 3) {
          case 0:
            timed("GET /boards/B?limit=100", http::verb::get,
                  "/api/v1/boards/" + board + "?limit=100", "", {}, 200);
            break;
          case 1:
            // Zero means no run acknowledged yet; this turn then reads the day instead.
            if (lastRun) {
              timed("GET /runs/ID", http::verb::get, "/api/v1/runs/" + std::to_string(lastRun), "",
                    {}, 200);
              break;
            }
            [[fallthrough]];
          default:
            timed("GET /daily", http::verb::get, "/api/v1/daily", "", {}, 200);
        }
      }
    });
  // After this the runs and figures have no other user and are read without locks.
  for (auto& t : threads) t.join();
  const double loadSeconds = std::chrono::duration<double>(Clock::now() - start).count();

  // Every acknowledged run gets its verdict.
  std::sort(runs.begin(), runs.end());
  // Removes repeated ids, which the sort has made adjacent, so a run acknowledged twice is waited
  // for and counted once.
  runs.erase(std::unique(runs.begin(), runs.end()), runs.end());
  Connection conn(port);
  // One deadline for all runs together, not five minutes for each.
  const auto drainDeadline = Clock::now() + std::chrono::minutes(5);
  long verified = 0;
  long rejected = 0;
  long lost = 0;
  for (const long long id : runs) {
    for (;;) {
      const auto [status, body] =
          conn.exchange(http::verb::get, "/api/v1/runs/" + std::to_string(id), "", {});
      // With exceptions off, a body that isn't JSON gives a discarded value, which fails the
      // is_object() test below.
      const auto j = nlohmann::json::parse(body, nullptr, false);
      // Anything but "queued" is final, and any final status except "verified" counts as rejected.
      if (status == 200 && j.is_object() && j["status"] != "queued") {
        (j["status"] == "verified" ? verified : rejected) += 1;
        break;
      }
      // A failed request loses the run at once, without a retry. A run still queued is asked about
      // again until the deadline.
      if (status != 200 || Clock::now() > drainDeadline) {
        ++lost;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  // Counted from the start of the load, since verdicts arrive during both phases; the request
  // figures use the load's time alone.
  const double allSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("load: %d clients, %.1f s, %.0f ms between a client's requests, board %s\n", clients,
              loadSeconds, pauseMs, board.c_str());
  figures.print(loadSeconds);
  std::printf(
      "runs acknowledged: %zu, verified %ld, rejected (copies of a verified run) %ld, "
      "lost %ld\n",
      runs.size(), verified, rejected, lost);
  std::printf("verdicts: %.2f per second over %.1f s (load and drain)\n",
              (verified + rejected) / allSeconds, allSeconds);
  // Rejected runs don't fail the load; failed timed requests and lost runs do.
  return (figures.errors() == 0 && lost == 0) ? 0 : 1;
}
