#include "online/Leaderboard.hpp"

#include <algorithm>
#include <utility>

#include "daily/PlayerName.hpp"
#include "platform/core/Log.hpp"
#include "platform/net/HttpClient.hpp"

namespace game {
namespace {

using State = Submission::State;

// The cast is explicit because chrono does not convert floating-point seconds to an integer tick
// count by itself; fractions such as 0.25 survive down to the clock's tick.
Leaderboard::Clock::duration seconds(double s) {
  return std::chrono::duration_cast<Leaderboard::Clock::duration>(std::chrono::duration<double>(s));
}

// A refusal that sending again cannot change.
bool final(int status) {
  // 404 is final, 503 and 429 are not. 401 is left out because sendNext() answers it by signing up
  // again.
  return status >= 400 && status < 500 && status != 401 && status != 408 && status != 429;
}

// A followed run stops being read after this long: its verdict is then
// the server's to show on the board.
constexpr double kFollowFor = 60.0;  // seconds

}  // namespace

// outbox_ is built from home_, not from the parameter, which has been moved from by then. This
// relies on home_ being declared before outbox_ in the class.
Leaderboard::Leaderboard(platform::HttpClient& http, std::optional<std::string> server,
                         std::filesystem::path home)
    : http_(http), server_(std::move(server)), home_(std::move(home)), outbox_(home_) {
  identity_ = PlayerIdentity::load(home_);
  // Both timers are due at once and idle_ starts false, so the first update() already looks for
  // runs left by an earlier session.
  nextTry_ = nextPoll_ = Clock::now();
  wasOnline_ = http_.online();
}

std::string Leaderboard::where() const {
  if (!server_) return "off";
  return server_->empty() ? "this page's server" : *server_;
}

void Leaderboard::update() {
  if (!server_) return;
  const bool online = http_.online();
  // Acts on the change from offline to online alone; while the network stays up, a running backoff
  // is left to finish.
  if (online && !wasOnline_) {
    // The network is back: everything waiting goes now.
    nextTry_ = Clock::now();
    backoff_ = kFirstBackoff;
    idle_ = false;
  }
  wasOnline_ = online;
  const Clock::time_point now = Clock::now();
  // pending() keeps the outbox to one exchange at a time, and idle_ spares a folder listing on
  // each frame when there is nothing to send.
  if (!sending_.pending() && !idle_ && now >= nextTry_) step();
  if (!polling_.pending() && !followed_.empty() && now >= nextPoll_) poll();
}

bool Leaderboard::busy() const {
  if (!server_) return false;
  // A send waiting out its backoff is not under way: there is nothing to
  // wait for until the timer or the network says so.
  return sending_.pending() || polling_.pending() || !followed_.empty() ||
         (!idle_ && Clock::now() >= nextTry_);
}

std::string Leaderboard::submit(const std::string& board, std::int64_t score,
                                const std::string& replay) {
  const std::optional<std::string> key = outbox_.add(board, score, replay);
  if (!key) {
    // Still a key of its own: "" is a run not handed over yet, which the
    // game-over line shows as on its way.
    const std::string unstored = Outbox::keyFor(board, score, replay);
    Submission s;
    s.state = State::Rejected;
    s.reason = "could not store the run";
    status_[unstored] = s;
    return unstored;
  }
  Submission s;
  s.state = !server_ ? State::Off : noBoard_ ? State::NoBoard : State::Sending;
  status_[*key] = s;
  if (server_) {
    // After each run: try at once, whatever the backoff said.
    idle_ = false;
    nextTry_ = Clock::now();
    backoff_ = kFirstBackoff;
  }
  return *key;
}

Submission Leaderboard::status(const std::string& key) const {
  if (auto it = followed_.find(key); it != followed_.end()) return it->second.status;
  if (auto it = status_.find(key); it != status_.end()) return it->second;
  Submission s;
  s.state = !server_ ? State::Off : noBoard_ ? State::NoBoard : State::Sending;
  return s;
}

void Leaderboard::setWaiting(const std::string& reason) {
  for (auto& [key, s] : status_) {
    // A followed run has already been accepted, so trouble with the outbox must not turn it back
    // to Waiting.
    if (s.state == State::Sending && !followed_.count(key)) {
      s.state = State::Waiting;
      s.reason = reason;
    }
  }
}

void Leaderboard::failed(const platform::HttpResponse& r) {
  // Unanswered is offline, unless the exchange failed in TLS (https:// to a
  // plain server): that is said as it is, since waiting will not mend it.
  const std::string reason = r.answered()                       ? BoardApi::errorText(r)
                             : r.error.rfind("https: ", 0) == 0 ? r.error.substr(7)
                                                                : "offline";
  // Once per spell of failures, not every retry.
  if (backoff_ == kFirstBackoff) platform::Log::info("online: waiting to send (" + reason + ")");
  setWaiting(reason);
  const double wait = r.retryAfterSeconds > 0 ? static_cast<double>(r.retryAfterSeconds) : backoff_;
  nextTry_ = Clock::now() + seconds(wait);
  backoff_ = std::min(backoff_ * 2.0, kMaxBackoff);
}

void Leaderboard::step() {
  if (noBoard_) {
    idle_ = true;
    return;
  }
  if (!identity_.registered()) {
    // The first run sent makes the player; nothing to do without a run.
    if (outbox_.list().empty() && !renamePending_ && !playerWanted_) {
      idle_ = true;
      return;
    }
    sending_ = http_.send(
        BoardApi::newPlayer(server_.value_or("")), [this](const platform::HttpResponse& r) {
          std::string error;
          if (r.answered() && (r.status == 404 || r.status == 405 || r.status == 501)) {
            platform::Log::info("online: no daily board on this server (HTTP " +
                                std::to_string(r.status) + ")");
            noBoard_ = true;
            for (auto& [key, s] : status_)
              if (s.state == State::Sending || s.state == State::Waiting) s.state = State::NoBoard;
            idle_ = true;
            return;
          }
          std::optional<BoardApi::Player> p = BoardApi::readPlayer(r, error);
          if (!p) return failed(r);
          identity_.id = p->id;
          identity_.token = p->token;
          if (identity_.name.empty()) identity_.name = PlayerIdentity::defaultName();
          renamePending_ = true;
          playerWanted_ = false;
          saveIdentity();
          platform::Log::info("online: signed up as player " + identity_.id);
          backoff_ = kFirstBackoff;
          step();
        });
    return;
  }
  if (renamePending_) {
    sending_ = http_.send(
        BoardApi::rename(server_.value_or(""), {identity_.id, identity_.token}, identity_.name),
        [this](const platform::HttpResponse& r) {
          if (!r.answered() || r.status >= 500 || r.status == 429) return failed(r);
          // A name the server refuses stays local; runs go out all the same.
          if (!r.ok()) platform::Log::info("online: name refused: " + BoardApi::errorText(r));
          renamePending_ = false;
          step();
        });
    return;
  }
  sendNext();
}

void Leaderboard::sendNext() {
  // Read afresh from disk on each call, which brings in runs from earlier sessions and those
  // stored while another was being sent.
  std::vector<Outbox::Entry> waiting = outbox_.list();
  // A run the server has answered for goes once, even when its file could
  // not be removed (a read-only folder): it is not sent again in this process.
  std::erase_if(waiting, [this](const Outbox::Entry& e) {
    if (!answered_.count(e.key)) return false;
    removeRun(e.key);
    return true;
  });
  if (waiting.empty()) {
    idle_ = true;
    return;
  }
  const Outbox::Entry entry = waiting.front();
  std::optional<std::string> bytes = outbox_.bytes(entry.key);
  if (!bytes) {
    platform::Log::error("outbox: dropped an unreadable run " + entry.key);
    removeRun(entry.key);
    return step();
  }
  // Turns a run that was Waiting back to Sending for the retry. The count() test keeps operator[]
  // from making a record for a run this process did not submit.
  if (status_.count(entry.key)) status_[entry.key].state = State::Sending;
  sending_ = http_.send(
      BoardApi::submit(server_.value_or(""), {identity_.id, identity_.token}, entry.board,
                       entry.score, std::move(*bytes)),
      [this, entry](const platform::HttpResponse& r) {
        // Must come before the test below, which would retry a 401 with the same identity. With id
        // and token cleared, the next step() signs up first; the name is kept and sent again, and
        // the run stays in the outbox.
        if (r.status == 401) {
          // The server no longer knows this player (its data was reset): a
          // new one is made and the run goes again.
          identity_.id.clear();
          identity_.token.clear();
          saveIdentity();
          return failed(r);
        }
        // What gets past this line is settled: accepted, or refused for good. A 503 or 408 returns
        // here with the file still in place.
        if (!r.answered() || r.status >= 500 || (!final(r.status) && !r.ok())) return failed(r);
        backoff_ = kFirstBackoff;
        std::string error;
        std::optional<std::string> run = r.ok() ? BoardApi::readSubmitted(r, error) : std::nullopt;
        // Marked before the file is removed, so that if the removal fails, the next sendNext()
        // skips the run and tries the removal again.
        answered_.insert(entry.key);
        removeRun(entry.key);
        Submission& s = status_[entry.key];
        if (!run) {
          s.state = State::Rejected;
          s.reason = r.ok() ? error : BoardApi::errorText(r);
          platform::Log::info("online: run " + entry.key + " refused: " + s.reason);
        } else {
          // Accepted is not yet verified: the run goes on showing as Sending until poll() has its
          // verdict.
          s.state = State::Sending;
          Followed f;
          f.run = *run;
          f.board = entry.board;
          f.status = s;
          followed_[entry.key] = std::move(f);
          platform::Log::info("online: run " + entry.key + " sent as run " + *run);
        }
        // Goes straight on to the next stored run, without waiting for a timer.
        step();
      });
}

void Leaderboard::poll() {
  auto it = followed_.begin();
  const std::string key = it->first;
  Followed& f = it->second;
  if (f.polls++ > 0 && Clock::now() - f.since > seconds(kFollowFor)) {
    // Sent and acknowledged; the verdict shows on the board when it comes.
    status_[key] = f.status;
    status_[key].state = State::Waiting;
    status_[key].reason = "sent, not verified yet";
    followed_.erase(it);
    return;
  }
  if (f.needCount) return countBoard(key);
  // The server answers when the verdict is there, or after the wait with
  // the run still queued; reads are a second apart at least, also from a
  // server that does not wait.
  pollStarted_ = Clock::now();
  polling_ = http_.send(BoardApi::runStatus(server_.value_or(""), f.run, kWaitSeconds),
                        [this, key](const platform::HttpResponse& r) {
                          auto it = followed_.find(key);
                          if (it == followed_.end()) return;
                          Followed& f = it->second;
                          std::string error;
                          std::optional<BoardApi::RunStatus> s = BoardApi::readRunStatus(r, error);
                          nextPoll_ = std::max(Clock::now(), pollStarted_ + seconds(kPollGap));
                          if (!s || s->state == BoardApi::RunStatus::State::Queued) return;
                          if (s->state == BoardApi::RunStatus::State::Rejected) {
                            f.status.state = State::Rejected;
                            f.status.reason =
                                s->reason.value_or("").empty() ? "refused" : *s->reason;
                          } else {
                            f.verdict = f.status;
                            f.verdict.state = State::Verified;
                            f.verdict.score = s->score.value_or(0);
                            f.verdict.rank = s->rank.value_or(0);
                            f.verdict.count = s->count;
                            // "of N today" needs the board's size.
                            if (s->count == 0) {
                              f.needCount = true;
                              nextPoll_ = Clock::now();
                              return;
                            }
                            f.status = f.verdict;
                          }
                          status_[key] = f.status;
                          followed_.erase(it);
                        });
}

void Leaderboard::countBoard(const std::string& key) {
  // at() throws on an unknown key; poll() calls this with a key it has just found.
  const Followed& f = followed_.at(key);
  polling_ = http_.send(BoardApi::board(server_.value_or(""), f.board, 1, ""),
                        [this, key](const platform::HttpResponse& r) {
                          auto it = followed_.find(key);
                          if (it == followed_.end()) return;
                          Followed& f = it->second;
                          std::string error;
                          std::optional<BoardApi::Board> b = BoardApi::readBoard(r, error);
                          if (!b) {
                            nextPoll_ = Clock::now() + seconds(1.0);
                            return;
                          }
                          // The two numbers come from different reads and may disagree: rank 5
                          // with a count of 4 shows as 5 of 5, not 5 of 4.
                          f.verdict.count = std::max(b->count, f.verdict.rank);
                          status_[key] = f.verdict;
                          followed_.erase(it);
                        });
}

platform::HttpCall Leaderboard::fetchBoard(const std::string& board, int limit, BoardDone done) {
  if (!server_) {
    // Without a server, done runs before this call returns, so the caller must be ready for it by
    // then.
    done(std::nullopt, "no server");
    return {};
  }
  // The player's id asks for the entries around their own; it is empty until sign-up.
  return http_.send(BoardApi::board(*server_, board, limit, identity_.id),
                    [done = std::move(done)](const platform::HttpResponse& r) {
                      std::string error;
                      std::optional<BoardApi::Board> b = BoardApi::readBoard(r, error);
                      done(std::move(b), error);
                    });
}

platform::HttpCall Leaderboard::fetchReplay(const std::string& run, ReplayDone done) {
  // The id becomes part of the URL, so one with other characters is turned down before a request
  // is made.
  if (!server_ || !BoardApi::plainId(run)) {
    done(std::nullopt, server_ ? "bad run" : "no server");
    return {};
  }
  return http_.send(BoardApi::replay(*server_, run),
                    [done = std::move(done)](const platform::HttpResponse& r) {
                      if (!r.ok()) return done(std::nullopt, BoardApi::errorText(r));
                      // The same limit as for stored runs; an empty body is no replay either.
                      if (r.body.empty() || r.body.size() > Outbox::kMaxRunBytes)
                        return done(std::nullopt, "bad replay");
                      done(r.body, "");
                    });
}

platform::HttpCall Leaderboard::rename(const std::string& typed, NameDone done) {
  const std::string name = PlayerName::trimmed(typed);
  // The server's rule decides, with its own message, whenever it can be
  // asked; the same rule is checked here for a name kept for later.
  const bool askNow = server_ && identity_.registered();
  const std::optional<std::string> why = PlayerName::problem(name);
  if (why && !askNow) {
    done(*why, false);
    return {};
  }
  if (!askNow) {
    identity_.name = name;
    saveIdentity();
    if (!server_) {
      done("Saved", true);
      return {};
    }
    // Sent with the first run, once the server has made the player.
    renamePending_ = true;
    done("Saved: it goes with your first daily run", true);
    return {};
  }
  return http_.send(BoardApi::rename(*server_, {identity_.id, identity_.token}, name),
                    [this, name, why, done = std::move(done)](const platform::HttpResponse& r) {
                      const bool later = !r.answered() || r.status >= 500 || r.status == 429;
                      if (r.ok() || (later && !why)) {
                        identity_.name = name;
                        saveIdentity();
                      }
                      if (r.ok()) {
                        renamePending_ = false;
                        return done("Saved", true);
                      }
                      if (later && why) return done(*why, false);
                      if (later) {
                        renamePending_ = true;
                        idle_ = false;
                        return done("Saved: will be sent when online", true);
                      }
                      // The server's own rule and message.
                      done(BoardApi::errorText(r), false);
                    });
}

void Leaderboard::wantPlayer() {
  if (!server_ || identity_.registered() || playerWanted_) return;
  playerWanted_ = true;
  idle_ = false;
}

void Leaderboard::adopt(const std::string& id, const std::string& token) {
  if (!BoardApi::plainId(id) || !BoardApi::plainId(token)) return;
  // An exchange under way speaks for the old player: its answer is dropped.
  sending_.reset();
  identity_.id = id;
  identity_.token = token;
  identity_.name.clear();
  renamePending_ = false;
  playerWanted_ = false;
  saveIdentity();
  idle_ = false;
  nextTry_ = Clock::now();
  backoff_ = kFirstBackoff;
}

void Leaderboard::saveIdentity() { PlayerIdentity::save(home_, identity_); }

void Leaderboard::removeRun(const std::string& key) { outbox_.remove(key); }

}  // namespace game
