/*
 * Runs a thread that connects, listens on the channels, calls resumed_ and then passes on
 * notifications until the connection fails, when it starts over. Each wait also watches a pipe,
 * through which the destructor ends it early.
 */
#include "server/PgListener.hpp"

#include <fcntl.h>
#include <libpq-fe.h>
#include <poll.h>
#include <unistd.h>

#include <charconv>
#include <memory>

namespace server {

namespace {

struct Finish {
  void operator()(PGconn* c) const { PQfinish(c); }
};
using Connection = std::unique_ptr<PGconn, Finish>;

}  // namespace

PgListener::PgListener(std::string url, std::vector<std::string> channels, Heard heard,
                       Resumed resumed, ServerLog& log)
    : url_(std::move(url)),
      channels_(std::move(channels)),
      heard_(std::move(heard)),
      resumed_(std::move(resumed)),
      log_(log) {
  // The pipe must exist before the thread starts, since the loop polls it.
  if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("listener: no pipe");
  thread_ = std::thread([this] { loop(); });
}

PgListener::~PgListener() {
  // Set before the byte is written, so the woken thread sees it. The byte is never read, so any
  // later wait ends at once too.
  stopping_ = true;
  const char byte = 1;
  [[maybe_unused]] const auto n = ::write(wake_[1], &byte, 1);
  // Joined before the pipe is closed, as the thread may still be polling it.
  thread_.join();
  ::close(wake_[0]);
  ::close(wake_[1]);
}

bool PgListener::pause(int ms) {
  pollfd p{wake_[0], POLLIN, 0};
  ::poll(&p, 1, ms);
  return !stopping_;
}

void PgListener::loop() {
  bool lost = false;  // said once per outage, not every second
  while (!stopping_) {
    Connection db(PQconnectdb(url_.c_str()));
    bool listening = PQstatus(db.get()) == CONNECTION_OK;
    for (const auto& channel : channels_) {
      if (!listening) break;
      // Quoting keeps the channel's case; PostgreSQL folds unquoted names to lower case.
      char* quoted = PQescapeIdentifier(db.get(), channel.c_str(), channel.size());
      if (!quoted) {
        listening = false;
        break;
      }
      PGresult* r = PQexec(db.get(), (std::string("LISTEN ") + quoted).c_str());
      PQfreemem(quoted);
      listening = PQresultStatus(r) == PGRES_COMMAND_OK;
      PQclear(r);
    }
    if (!listening) {
      if (!lost) log_.line("listener: cannot listen to the other nodes; trying every second");
      lost = true;
      if (!pause(1000)) return;
      continue;
    }
    if (lost) log_.line("listener: listening to the other nodes again");
    lost = false;
    try {
      // Called after LISTEN, so a change made during the reading is still notified. An exception
      // leaving the thread would end the process.
      resumed_();
    } catch (const std::exception& e) {
      log_.line(std::string("listener: reading the boards again failed: ") + e.what());
    }
    while (!stopping_) {
      pollfd p[2] = {{PQsocket(db.get()), POLLIN, 0}, {wake_[0], POLLIN, 0}};
      if (::poll(p, 2, 5000) < 0) continue;
      if (stopping_) return;
      if (!PQconsumeInput(db.get()) || PQstatus(db.get()) != CONNECTION_OK) break;
      // A quiet connection may have died without a word: ask it.
      if (p[0].revents == 0) {
        // Notifications that arrive with this answer are queued by libpq and handed out below.
        PGresult* r = PQexec(db.get(), "SELECT 1");
        const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK;
        PQclear(r);
        if (!ok) break;
      }
      while (PGnotify* n = PQnotifies(db.get())) {
        std::int64_t id = 0;
        const std::string_view payload(n->extra);
        // A payload that does not start with a number leaves id at 0; "42" gives 42.
        std::from_chars(payload.data(), payload.data() + payload.size(), id);
        try {
          heard_(n->relname, id);
        } catch (const std::exception& e) {
          log_.line(std::string("listener: ") + e.what());
        }
        PQfreemem(n);
      }
    }
    if (!stopping_ && !lost) log_.line("listener: connection to the database lost");
    // The first new attempt follows without a pause; only failed attempts wait a second.
    lost = true;
  }
}

}  // namespace server
