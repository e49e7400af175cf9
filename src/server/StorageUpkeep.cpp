/*
 * Runs three storage chores from one background thread that sleeps until the earliest is due.
 * loop() keeps the three deadlines as locals, so the thread shares just stopping_ with the
 * destructor, under mutex_. The chores themselves run with the mutex released, and an exception
 * from one is logged and ends that chore's turn alone. prune() uses only the storage, the log and
 * the settings, so it can also be called directly.
 */
#include "server/StorageUpkeep.hpp"

#include <algorithm>
#include <ctime>

#include "daily/DailyChallenge.hpp"
#include "server/StorageSql.hpp"

namespace server {

// The thread starts inside the initializer list, so thread_ has to stay the last member declared:
// loop() uses the mutex, the condition variable and stopping_ at once.
StorageUpkeep::StorageUpkeep(Storage& storage, ServerLog& log, Settings settings)
    : storage_(storage), log_(log), settings_(settings), thread_([this] { loop(); }) {}

StorageUpkeep::~StorageUpkeep() {
  {
    // Set under the mutex, so the change cannot fall between loop()'s test of stopping_ and its
    // sleep, where the notification would be lost.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  woken_.notify_all();
  thread_.join();
}

std::int64_t StorageUpkeep::prune(std::int64_t now) {
  if (settings_.keepDays <= 0) return 0;
  std::int64_t total = 0;
  for (const std::string& board : storage_.boards()) {
    const auto day = game::DailyChallenge::fromBoard(board);
    // Skips boards whose id is not a daily challenge's. With keepDays 30 a board is pruned from
    // 2,592,000 seconds after it closes.
    if (!day || now < day->closes() + std::int64_t{settings_.keepDays} * 86400) continue;
    const std::int64_t gone = storage_.pruneReplays(board, settings_.kept, now);
    if (gone > 0)
      log_.line("board " + board + ": " + std::to_string(gone) + " replays deleted (closed " +
                std::to_string(settings_.keepDays) + " days; the top " +
                std::to_string(settings_.kept) + " players' bests are kept)");
    total += gone;
  }
  return total;
}

void StorageUpkeep::loop() {
  using Clock = std::chrono::steady_clock;
  auto nextSchema = Clock::now() + settings_.schemaEvery;
  auto nextCheckpoint = Clock::now() + settings_.checkpointEvery;
  auto nextPrune = Clock::now();  // at start too: a node may have been down for days
  bool newer = false;
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    const auto now = Clock::now();
    lock.unlock();
    // Each chore on its own: one failing (the database away) keeps no
    // other from its turn.
    try {
      if (now >= nextSchema) {
        // The next turn is set before the work, so a chore that throws waits a full interval
        // instead of being retried at once.
        nextSchema = now + settings_.schemaEvery;
        const bool was = newer;
        newer = storage_.readSchema();
        if (newer && !was)
          log_.line("the database's schema is newer than this server's (version " +
                    std::to_string(StorageSql::knownSchema()) +
                    "): this node takes no new work; replace it with a newer one");
        if (!newer && was) log_.line("the database's schema is this server's again");
      }
    } catch (const std::exception& e) {
      log_.line(std::string("upkeep: schema: ") + e.what());
    }
    try {
      if (now >= nextCheckpoint) {
        nextCheckpoint = now + settings_.checkpointEvery;
        storage_.checkpoint();
      }
    } catch (const std::exception& e) {
      log_.line(std::string("upkeep: checkpoint: ") + e.what());
    }
    try {
      if (now >= nextPrune) {
        nextPrune = now + settings_.pruneEvery;
        prune(static_cast<std::int64_t>(std::time(nullptr)));
      }
    } catch (const std::exception& e) {
      log_.line(std::string("upkeep: replays: ") + e.what());
    }
    lock.lock();
    woken_.wait_until(lock, std::min({nextSchema, nextCheckpoint, nextPrune}),
                      [&] { return stopping_; });
  }
}

}  // namespace server
