#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "server/ServerLog.hpp"
#include "server/Storage.hpp"

namespace server {

// The storage's chores on a thread of their own, each on its schedule:
// reading the schema version (a newer node may have migrated the database:
// this node then takes no new work), checkpointing and truncating SQLite's
// write-ahead log, and deleting the replays nobody will watch, once their
// board has been closed keepDays days (the top kept players' bests stay).
// Started in the constructor, stopped and joined in the destructor.
class StorageUpkeep {
 public:
  struct Settings {
    int keepDays = 30;  // 0: keep every replay
    int kept = 100;     // a board's top players whose best run keeps its replay
    std::chrono::seconds schemaEvery{10};
    std::chrono::seconds checkpointEvery{60};
    std::chrono::seconds pruneEvery{3600};
  };

  // storage and log must outlive this.
  StorageUpkeep(Storage& storage, ServerLog& log, Settings settings);
  ~StorageUpkeep();
  StorageUpkeep(const StorageUpkeep&) = delete;
  StorageUpkeep& operator=(const StorageUpkeep&) = delete;

  // Deletes the replays of every board closed keepDays days before now
  // (Unix seconds); answers how many. Also run on the schedule.
  std::int64_t prune(std::int64_t now);

 private:
  void loop();

  Storage& storage_;
  ServerLog& log_;
  Settings settings_;
  std::mutex mutex_;
  std::condition_variable woken_;
  bool stopping_ = false;  // guarded by mutex_
  std::thread thread_;
};

}  // namespace server
