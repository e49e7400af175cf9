#pragma once

#include <boost/asio/thread_pool.hpp>
#include <functional>

#include "server/ApiRoute.hpp"

namespace server {

// The threads that do the requests' database work, apart from the HTTP
// threads (which read and write sockets and answer from memory): one pool
// for reads and one for writes, so a read never waits behind a write (a
// group commit's fsync, a PostgreSQL round trip). A pool's thread may
// block. join() finishes what was posted and ends the threads; the
// destructor joins too.
class StoragePools {
 public:
  StoragePools(int readers, int writers);
  ~StoragePools();
  StoragePools(const StoragePools&) = delete;
  StoragePools& operator=(const StoragePools&) = delete;

  void post(ApiRoute::Work work, std::function<void()> job);
  void join();

 private:
  boost::asio::thread_pool reads_;
  boost::asio::thread_pool writes_;
};

}  // namespace server
