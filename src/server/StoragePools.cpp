/*
 * Sorts posted jobs into two Boost.Asio thread pools by their kind of work, and waits for both at
 * shutdown.
 */
#include "server/StoragePools.hpp"

#include <algorithm>
#include <boost/asio/post.hpp>

namespace server {

// Clamped before the cast: 0 becomes one thread, and -1 does too instead of wrapping to a huge
// size_t.
StoragePools::StoragePools(int readers, int writers)
    : reads_(static_cast<std::size_t>(std::max(1, readers))),
      writes_(static_cast<std::size_t>(std::max(1, writers))) {}

StoragePools::~StoragePools() { join(); }

void StoragePools::post(ApiRoute::Work work, std::function<void()> job) {
  // Whatever is not Read goes to the write pool.
  boost::asio::post(work == ApiRoute::Work::Read ? reads_ : writes_, std::move(job));
}

void StoragePools::join() {
  reads_.join();
  writes_.join();
}

}  // namespace server
