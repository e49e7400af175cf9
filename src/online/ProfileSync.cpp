/*
 * Keeps the local profile and the player's log on the server in step. Changes in the game become
 * operations in the outbox; update(), called regularly, pushes them in batches and pulls the log
 * into fold_ when none wait. Between runs, apply() lays the waiting operations over a copy of
 * fold_ and saves the result. sending_ carries pushes and pulls one at a time, while linking_
 * carries codes, joins and device lists beside them. Without a server, a writable folder or a
 * device id there is no outbox, and the sync stays off.
 */
#include "online/ProfileSync.hpp"

#include <algorithm>
#include <random>
#include <utility>

#include "online/DeviceId.hpp"
#include "online/Leaderboard.hpp"
#include "platform/core/Log.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/storage/FileStore.hpp"
#include "platform/storage/Storage.hpp"
#include "profile/Player.hpp"
#include "profile/PlayerDataCodec.hpp"
#include "profile/SaveSystem.hpp"
#include "state/GameState.hpp"
#include "state/SkinKeys.hpp"
#include "sync/ShopTable.hpp"

namespace game {
namespace {

ProfileSync::Clock::duration seconds(double s) {
  return std::chrono::duration_cast<ProfileSync::Clock::duration>(std::chrono::duration<double>(s));
}

// A run's id: 16 random hex digits, unique in the player's log for all practical purposes.
std::string newRunId() {
  // Each draw fills eight digits, padded with zeros; the 17th byte is the terminator.
  std::random_device random;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%08x%08x", static_cast<unsigned>(random()),
                static_cast<unsigned>(random()));
  return hex;
}

// The pages tell of a change just before its durable save (ProfileEvents),
// which syncs the folder and, in the browser, copies this file with the save
// in one IndexedDB transaction: a second durable write here would queue the
// save behind it, and a tab closed at once could lose the save.
constexpr platform::Durability kBeforeTheSave = platform::Durability::Fast;

ProfileOp op(ProfileOp::Kind kind) {
  ProfileOp o;
  o.kind = kind;
  return o;
}

}  // namespace

ProfileSync::ProfileSync(platform::HttpClient& http, std::optional<std::string> server,
                         std::filesystem::path home, Leaderboard& board)
    : http_(http), server_(std::move(server)), home_(std::move(home)), board_(board) {
  // Both times are due at once, so the first update() may already read and send.
  nextTry_ = nextRead_ = Clock::now();
  if (!server_) return;
  // A copy that only reads the folder keeps its changes in memory and
  // records nothing: the copy that writes the folder speaks for it.
  SaveSystem::ClaimWriter();
  // Asked after ClaimWriter(), so the answer reflects the claim. Each early return here leaves
  // outbox_ null, which the other methods take as sync being off.
  if (readOnly()) return;
  const std::optional<std::string> id = DeviceId::loadOrMake(home_);
  if (!id) return;
  device_ = *id;
  outbox_ = std::make_unique<ProfileOutbox>(home_, device_);
  const PlayerData local = localProfile();
  // An open run can only come from a file that was read, and then existed() is true. So the import
  // below does not run as well and count the same coins twice.
  if (outbox_->run()) {
    // The game was killed in a run: the per-frame save holds what it earned.
    platform::Log::info("sync: the last run did not end; its coins are kept from the save");
    outbox_->closeRun(local.money, local.highscore);
  }
  // The first start with a server: what the profile holds already is the
  // player's, and goes into the log as one import.
  if (!outbox_->existed()) outbox_->record(importOf(local));
}

ProfileSync::~ProfileSync() = default;

const std::string& ProfileSync::device() const { return device_; }

bool ProfileSync::readOnly() const { return gameState().SaveSystem.readOnly; }

bool ProfileSync::registered() const { return board_.identity().registered(); }

// Built from the board's identity at each call, so a request made after adopt() speaks for the new
// player.
ProfileApi::Player ProfileSync::who() const {
  return {board_.identity().id, board_.identity().token};
}

std::size_t ProfileSync::waiting() const { return outbox_ ? outbox_->ops().size() : 0; }

bool ProfileSync::runOpen() const { return outbox_ && outbox_->run().has_value(); }

// Reads the file, not the game's state in memory, so apply() and enterCode() flush the save first.
// A file that is missing or cannot be decoded gives the default profile, which isNew() takes for
// an untouched one.
PlayerData ProfileSync::localProfile() const {
  const auto r = platform::FileStore::read(home_ / std::string(SaveSystem::kFileName),
                                           SaveSystem::kMaxFileBytes);
  if (r.status == platform::FileStore::ReadStatus::Ok) {
    PlayerDataCodec::Decoded d = PlayerDataCodec::decode(r.bytes);
    if (d.data) return *d.data;
  }
  return PlayerData(Player{});
}

bool ProfileSync::isNew(const PlayerData& p) { return p == PlayerData(Player{}); }

// Turns a whole profile into at most four operations, the import first. Costs are not sent;
// toSave() takes them from the merged profile. A theme left at its default or sound left on makes
// no operation, so a choice the player never made is not recorded as one.
std::vector<ProfileOp> ProfileSync::importOf(const PlayerData& p) {
  std::vector<ProfileOp> ops;
  if (isNew(p)) return ops;
  // The five levels go in by position, so their order matters. Negative coins or scores count as
  // 0.
  ProfileOp import = op(ProfileOp::Kind::Import);
  import.levels = {p.fireRate, p.power, p.numberBalls, p.leftFireBall, p.rightFireBall};
  import.amount = std::max(p.money, 0);
  import.best = std::max(p.highscore, 0);
  ops.push_back(import);
  if (p.ballTheme && *p.ballTheme != SkinKeys::kBallKeys[0]) {
    ProfileOp ball = op(ProfileOp::Kind::Ball);
    ball.key = *p.ballTheme;
    ops.push_back(ball);
  }
  if (p.squareTheme && *p.squareTheme != SkinKeys::kColorful) {
    ProfileOp theme = op(ProfileOp::Kind::Theme);
    theme.key = *p.squareTheme;
    ops.push_back(theme);
  }
  if (p.muted) {
    ProfileOp sound = op(ProfileOp::Kind::Sound);
    sound.muted = true;
    ops.push_back(sound);
  }
  return ops;
}

// Goes through Player so that the result has the same form as localProfile() and the two can be
// compared with ==. The indexes are the ShopItem values, for levels and costs alike.
PlayerData ProfileSync::toSave(const SyncedProfile& m) {
  Player p;
  p.fireRate = m.levels[static_cast<int>(ShopItem::FireSpeed)];
  p.power = m.levels[static_cast<int>(ShopItem::FirePower)];
  p.numberBalls = m.levels[static_cast<int>(ShopItem::NumberBalls)];
  p.leftFireBall = m.levels[static_cast<int>(ShopItem::LeftShooter)];
  p.rightFireBall = m.levels[static_cast<int>(ShopItem::RightShooter)];
  p.fireRateCost = m.costs[static_cast<int>(ShopItem::FireSpeed)];
  p.powerCost = m.costs[static_cast<int>(ShopItem::FirePower)];
  p.numberBallsCost = m.costs[static_cast<int>(ShopItem::NumberBalls)];
  p.leftFireBallCost = m.costs[static_cast<int>(ShopItem::LeftShooter)];
  p.rightFireBallCost = m.costs[static_cast<int>(ShopItem::RightShooter)];
  p.ballTheme = m.ballTheme;
  p.squareTheme = m.squareTheme;
  p.muted = m.muted;
  p.highscore = m.highscore;
  p.money = m.money;
  return PlayerData(p);
}

// Does nothing without an outbox, in a read-only copy or for an empty list, so callers need not
// check.
void ProfileSync::record(std::vector<ProfileOp> ops, platform::Durability durability) {
  if (!outbox_ || readOnly() || ops.empty()) return;
  outbox_->record(std::move(ops), durability);
  // Sent at the next chance, whatever the backoff said.
  nextTry_ = Clock::now();
  backoff_ = kFirstBackoff;
}

// The level and price are recorded as the caller gives them. This write is the fast one, as in the
// three methods below, so the caller's durable save has to follow at once.
void ProfileSync::purchased(ShopItem item, std::int32_t level, std::int64_t price) {
  ProfileOp o = op(ProfileOp::Kind::Purchase);
  o.item = item;
  o.level = level;
  o.amount = price;
  record({o}, kBeforeTheSave);
}

void ProfileSync::choseBall(const std::string& key) {
  ProfileOp o = op(ProfileOp::Kind::Ball);
  o.key = key;
  record({o}, kBeforeTheSave);
}

void ProfileSync::choseTheme(const std::string& key) {
  ProfileOp o = op(ProfileOp::Kind::Theme);
  o.key = key;
  record({o}, kBeforeTheSave);
}

void ProfileSync::choseSound(bool muted) {
  ProfileOp o = op(ProfileOp::Kind::Sound);
  o.muted = muted;
  record({o}, kBeforeTheSave);
}

void ProfileSync::runStarted(std::int32_t money, std::int32_t best) {
  if (!outbox_ || readOnly()) return;
  // RETRY builds a run straight after another: that one ends here.
  if (outbox_->run()) runEnded(money, best);
  // The same coins close one run and open the next. With 100 at the first start and 130 at RETRY,
  // the first run earns 30 and the second counts from 130, so nothing counts twice.
  outbox_->openRun(newRunId(), money, best);
}

// A second call finds no open run and returns, so a run cannot earn twice. closeRun() writes the
// outbox itself, which is why the retry time is reset here and not by record(). The read asked for
// brings in the other devices' changes before the next run.
void ProfileSync::runEnded(std::int32_t money, std::int32_t best) {
  if (!outbox_ || readOnly() || !outbox_->run()) return;
  outbox_->closeRun(money, best);
  nextTry_ = Clock::now();
  backoff_ = kFirstBackoff;
  wantRead_ = true;
}

// The order matters: step() comes before apply(), so a request it starts holds the merge back
// until the answer is in.
void ProfileSync::update(bool betweenRuns) {
  if (!outbox_ || readOnly()) return;
  if (codeWanted_ && registered() && !linking_.pending()) {
    // Cleared before the call, because askCode() sets it again if there is still no player.
    codeWanted_ = false;
    askCode();
  }
  const Clock::time_point now = Clock::now();
  // nextRead_ moves on only after a successful pull, so a read that is due stays wanted through
  // failures.
  if (now >= nextRead_) wantRead_ = true;
  if (!sending_.pending() && now >= nextTry_) step();
  // While a run is open its coins are not operations yet, and a merge would save the profile
  // without them.
  if (betweenRuns && merged_ && !sending_.pending() && !outbox_->run()) apply();
}

// Answers true once after a merge was saved, then false until the next one.
bool ProfileSync::takeApplied() { return std::exchange(applied_, false); }

// Follows the conditions under which step() would send something, so a change there belongs here
// too. Waiting out a backoff, having no player or holding a refused token does not count as busy,
// even with operations waiting.
bool ProfileSync::busy() const {
  if (!outbox_ || readOnly()) return false;
  if (sending_.pending() || linking_.pending() || codeWanted_) return true;
  if (Clock::now() < nextTry_) return false;  // waiting out a backoff
  if (!registered()) return false;
  if (!refusedToken_.empty() && refusedToken_ == board_.identity().token) return false;
  return !outbox_->ops().empty() || wantRead_;
}

void ProfileSync::failed(const platform::HttpResponse& r) {
  const std::string reason = r.answered() ? BoardApi::errorText(r) : "offline";
  // Logged while the backoff has its first value; once it has doubled, further failures in a row
  // stay quiet.
  if (backoff_ == kFirstBackoff) platform::Log::info("sync: waiting (" + reason + ")");
  // A wait named by the server goes before our own, but the backoff doubles either way, up to
  // kMaxBackoff. Without one, the waits run 1, 2, 4 times the first.
  const double wait = r.retryAfterSeconds > 0 ? static_cast<double>(r.retryAfterSeconds) : backoff_;
  nextTry_ = Clock::now() + seconds(wait);
  backoff_ = std::min(backoff_ * 2.0, kMaxBackoff);
}

void ProfileSync::step() {
  // Operations wait here until the device has a player: one made by its
  // first daily run, by LINK A DEVICE, or joined with a code. Before its
  // first link a player's log could be recovered by nobody, so nothing is
  // asked of the server for it.
  if (!registered()) return;
  // A token the server refused (this device was removed) stays refused
  // until the device joins a player again.
  if (!refusedToken_.empty() && refusedToken_ == board_.identity().token) return;
  // Pushing goes first: a pull starts only when nothing waits, so the log it reads already holds
  // what this device sent before.
  if (!outbox_->ops().empty()) return push();
  if (wantRead_) return pull();
}

void ProfileSync::push() {
  // A copy of the first kBatch operations, because the outbox may grow while the request is under
  // way. The callback needs exactly what was sent to match the results. What lies beyond the batch
  // goes with a later push.
  std::vector<ProfileOp> batch(outbox_->ops().begin(),
                               outbox_->ops().begin() + static_cast<std::ptrdiff_t>(std::min(
                                                            outbox_->ops().size(), kBatch)));
  // Kept with the request, so that a refusal is noted against the token that was sent, even if the
  // device has joined another player since.
  const std::string token = board_.identity().token;
  sending_ = http_.send(
      ProfileApi::append(server_.value_or(""), who(), batch),
      [this, batch, token](const platform::HttpResponse& r) {
        if (r.status == 401 || r.status == 403) {
          platform::Log::info("sync: this device is no longer linked (HTTP " +
                              std::to_string(r.status) + "); its changes stay here");
          // No backoff is set: step() stops by itself for as long as the identity holds this
          // token.
          refusedToken_ = token;
          return;
        }
        std::string error;
        std::optional<ProfileApi::Appended> a = ProfileApi::readAppended(r, error);
        // Results belong to operations by index, so a different count makes them useless. Nothing
        // is acknowledged and the same operations are sent again later; any the server did take
        // then come back as Repeat.
        if (!a || a->results.size() != batch.size()) return failed(r);
        std::vector<std::uint64_t> taken;
        bool renumber = false;
        for (std::size_t i = 0; i < batch.size(); ++i) {
          using Result = ProfileApi::Result;
          switch (a->results[i]) {
            case Result::Appended:
            case Result::Repeat:
              // Repeat means an earlier send arrived although its answer did not, so the operation
              // is done just like an appended one.
              taken.push_back(batch[i].seq);
              break;
            case Result::Removed:
              // This device was removed: what it sends no longer counts.
              taken.push_back(batch[i].seq);
              break;
            case Result::Conflict:
            case Result::Gap:
              // These stay in the outbox and go out again under new numbers.
              renumber = true;
              break;
          }
        }
        // Must come before renumberFrom(), since taken holds the old numbers. Say 5, 6 and 7 were
        // sent, 5 was taken and the server's next is 9: first 5 is removed, then 6 and 7 become 9
        // and 10. The other way round, the old numbers would match nothing or the wrong operation.
        outbox_->acknowledge(taken);
        if (renumber) {
          platform::Log::info("sync: the server numbers this device from " +
                              std::to_string(a->next) + "; waiting changes are numbered again");
          outbox_->renumberFrom(a->next);
        } else {
          outbox_->numberFrom(a->next);
        }
        backoff_ = kFirstBackoff;
        // What was just acknowledged has left the outbox and gets into fold_ only with the next
        // read.
        wantRead_ = true;
        nextTry_ = Clock::now();
      });
}

void ProfileSync::pull() {
  // With a log already held, only what came after end_ is asked for; otherwise the whole log is.
  const std::uint64_t since = haveLog_ ? end_ : 0;
  const std::string token = board_.identity().token;
  sending_ = http_.send(ProfileApi::readLog(server_.value_or(""), who(), since),
                        [this, since, token](const platform::HttpResponse& r) {
                          if (r.status == 401 || r.status == 403) {
                            platform::Log::info("sync: this device is no longer linked (HTTP " +
                                                std::to_string(r.status) + ")");
                            refusedToken_ = token;
                            return;
                          }
                          std::string error;
                          std::optional<ProfileApi::Log> log = ProfileApi::readLog(r, error);
                          if (!log) {
                            // An answer with a good status that cannot be parsed is an error of
                            // its own and gets logged as one; failed() then waits as for any other
                            // failure.
                            if (r.ok())
                              platform::Log::error("sync: cannot read the profile's log: " + error);
                            return failed(r);
                          }
                          // A snapshot replaces the fold. Without one, the fold starts empty if
                          // there was no log yet or it ends before base. In the remaining case the
                          // new operations extend the fold already held.
                          if (log->snapshot)
                            fold_ = std::move(*log->snapshot);
                          else if (!haveLog_ || since < log->base)
                            fold_ = ProfileFold();
                          // A reader behind the snapshot without one cannot know the log: read
                          // again from 0.
                          if (since < log->base && !log->snapshot) {
                            // With since at 40, a base of 100 and no snapshot, positions 40 to 99
                            // are missing. Clearing haveLog_ makes the next pull ask from 0.
                            haveLog_ = false;
                            return failed(r);
                          }
                          fold_.applyAll(log->ops);
                          end_ = log->end;
                          haveLog_ = true;
                          // Leaves the merge to update(), which waits for a moment between runs.
                          merged_ = true;
                          wantRead_ = false;
                          nextRead_ = Clock::now() + seconds(kReadEvery);
                          // The server may already know higher numbers from this device than the
                          // outbox does; new operations then start above them.
                          outbox_->numberFrom(log->next);
                          backoff_ = kFirstBackoff;
                        });
}

void ProfileSync::apply() {
  // Cleared before the checks, so a merge given up below is not tried again until another pull
  // succeeds.
  merged_ = false;
  // Only into the player's own folder (never a daily run's or a replay's).
  if (platform::Storage::directory() != home_) return;
  // A waiting operation the log already numbers otherwise is renumbered and
  // sent first: until then the merge would leave it out.
  for (const ProfileOp& o : outbox_->ops())
    if (o.seq <= fold_.lastSeq(device_)) return;
  // The waiting operations go onto a copy, so fold_ stays what the server's log gives up to end_
  // and the next pull can extend it.
  ProfileFold merged = fold_;
  merged.applyAll(outbox_->ops());
  const PlayerData want = toSave(merged.profile());
  // The comparison below reads the file, so changes still in memory must be written first.
  SaveSystem::Flush();
  // An unchanged profile is not saved again, and takeApplied() reports nothing.
  if (localProfile() == want) return;
  // SavePlayer() takes a Player, so the fields are copied back one by one. The list has to match
  // toSave(): a field set there but forgotten here would be saved with its default.
  Player p;
  p.fireRate = want.fireRate;
  p.power = want.power;
  p.numberBalls = want.numberBalls;
  p.powerCost = want.powerCost;
  p.fireRateCost = want.fireRateCost;
  p.numberBallsCost = want.numberBallsCost;
  p.leftFireBall = want.leftFireBall;
  p.rightFireBall = want.rightFireBall;
  p.leftFireBallCost = want.leftFireBallCost;
  p.rightFireBallCost = want.rightFireBallCost;
  p.ballTheme = want.ballTheme;
  p.squareTheme = want.squareTheme;
  p.muted = want.muted;
  p.highscore = want.highscore;
  p.money = want.money;
  SaveSystem::SavePlayer(p, platform::Durability::Durable);
  applied_ = true;
  platform::Log::info("sync: the profile now holds every device's changes (" +
                      std::to_string(want.money) + " coins)");
}

void ProfileSync::askCode() {
  if (!outbox_) {
    code_ = {};
    code_.step = LinkCode::Step::Failed;
    code_.error = "No server: linking needs one";
    return;
  }
  code_ = {};
  code_.step = LinkCode::Step::Asking;
  if (!registered()) {
    // The player is made first; the code is asked for as soon as it is.
    codeWanted_ = true;
    board_.wantPlayer();
    return;
  }
  linking_ = http_.send(ProfileApi::makeLink(server_.value_or(""), who(), device_),
                        [this](const platform::HttpResponse& r) {
                          std::string error;
                          std::optional<ProfileApi::Link> link = ProfileApi::readLink(r, error);
                          if (!link) {
                            code_ = {};
                            code_.step = LinkCode::Step::Failed;
                            // Without an answer the player gets a plain offline message instead of
                            // the network's own error text.
                            code_.error = r.answered() ? error : "Offline: try again later";
                            return;
                          }
                          code_ = {};
                          code_.step = LinkCode::Step::Shown;
                          code_.code = link->code;
                          code_.expires = link->expires;
                          code_.recovery = link->recovery;
                        });
}

// True when joining another player would put something at stake: this device has a player and its
// saved profile differs from a new one.
bool ProfileSync::mustAsk() const { return registered() && !isNew(localProfile()); }

// Tries typed as a link code first and as a recovery code second. merge decides whether this
// device's progress goes along to the new player or is dropped. Nothing local changes until the
// server has accepted the code.
void ProfileSync::enterCode(const std::string& typed, bool merge, const std::string& name) {
  if (!outbox_) {
    joining_ = {};
    joining_.step = Joining::Step::Failed;
    joining_.error = "No server: linking needs one";
    return;
  }
  std::string trimmed;
  for (char c : typed)
    if (c != ' ' && c != '-') trimmed += c;
  std::optional<platform::HttpRequest> request =
      ProfileApi::redeem(server_.value_or(""), typed, device_, name);
  // Longer than a link code: a recovery code, sent as typed (the server's rule).
  if (!request && trimmed.size() > ProfileApi::kCodeLength && trimmed.size() <= 128)
    request = ProfileApi::recover(server_.value_or(""), trimmed, device_, name);
  if (!request) {
    joining_ = {};
    joining_.step = Joining::Step::Failed;
    joining_.error = "This code is not valid";
    return;
  }
  joining_ = {};
  joining_.step = Joining::Step::Sending;
  linking_ = http_.send(std::move(*request), [this, merge](const platform::HttpResponse& r) {
    std::string error;
    std::optional<ProfileApi::Joined> joined = ProfileApi::readJoined(r, error);
    if (!joined) {
      joining_ = {};
      joining_.step = Joining::Step::Failed;
      joining_.error = r.answered() ? error : "Offline: try again later";
      return;
    }
    // What this device keeps goes into the outbox first, then the identity
    // changes: a crash between the two leaves the old player whole.
    SaveSystem::Flush();
    // Without merge the empty list still counts: it drops the operations meant for the old player
    // and restarts the numbering at 1.
    outbox_->replaceAll(merge ? importOf(localProfile()) : std::vector<ProfileOp>{});
    board_.adopt(joined->player, joined->token);
    // The fold and its position belong to the old player's log. If merged_ stayed set, that old
    // fold could be saved as the new player's profile; if haveLog_ did, the next pull would start
    // in the middle of a log it never read.
    fold_ = ProfileFold();
    end_ = 0;
    haveLog_ = false;
    merged_ = false;
    wantRead_ = true;
    // Lets step() send again after the old token was refused.
    refusedToken_.clear();
    nextTry_ = Clock::now();
    backoff_ = kFirstBackoff;
    devices_ = {};
    code_ = {};
    joining_ = {};
    joining_.step = Joining::Step::Joined;
    joining_.recovery = joined->recovery;
    platform::Log::info(std::string("sync: this device joined player ") + joined->player +
                        (merge ? ", its progress merged" : ", its progress dropped"));
  });
}

// Without a player there are no linked devices, so the answer is an empty list and not a failure.
void ProfileSync::askDevices() {
  if (!outbox_ || !registered()) {
    devices_ = {};
    devices_.step = DeviceList::Step::Shown;
    return;
  }
  // Only the step changes here, so the list from before stays in place until the answer comes.
  devices_.step = DeviceList::Step::Asking;
  linking_ = http_.send(ProfileApi::devices(server_.value_or(""), who()),
                        [this](const platform::HttpResponse& r) {
                          std::string error;
                          auto list = ProfileApi::readDevices(r, error);
                          if (!list) {
                            devices_ = {};
                            devices_.step = DeviceList::Step::Failed;
                            devices_.error = r.answered() ? error : "Offline";
                            return;
                          }
                          devices_ = {};
                          devices_.step = DeviceList::Step::Shown;
                          devices_.devices = std::move(*list);
                        });
}

void ProfileSync::removeDevice(const std::string& device) {
  // A request that cannot work is dropped silently, with devices_ left as it was.
  if (!outbox_ || !registered() || !DeviceId::valid(device)) return;
  devices_.step = DeviceList::Step::Asking;
  linking_ = http_.send(ProfileApi::removeDevice(server_.value_or(""), who(), device),
                        [this](const platform::HttpResponse& r) {
                          if (!r.ok()) {
                            devices_.step = DeviceList::Step::Failed;
                            devices_.error = BoardApi::errorText(r);
                            return;
                          }
                          // The list is read again from the server instead of being edited here,
                          // so it shows what the server now holds. On failure the old entries stay
                          // beside the error.
                          askDevices();
                        });
}

}  // namespace game
