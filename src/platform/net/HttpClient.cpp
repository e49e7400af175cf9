/*
 * Pairs each exchange with its callback by id. Answers from any thread gather in a locked list,
 * and dispatch later matches them to the callbacks still registered. Dropping a handle removes its
 * callback, so a late answer finds nothing to call.
 */
#include "platform/net/HttpClient.hpp"

#include <utility>

namespace platform {

HttpCall HttpClient::send(HttpRequest request, Callback done) {
  const std::uint64_t id = next_++;
  callbacks_.emplace(id, std::move(done));
  start(id, std::move(request));
  return HttpCall(this, id);
}

void HttpClient::finish(std::uint64_t id, HttpResponse response) {
  std::lock_guard lock(finishedMutex_);
  finished_.emplace_back(id, std::move(response));
}

void HttpClient::dispatch() {
  std::vector<std::pair<std::uint64_t, HttpResponse>> done;
  {
    std::lock_guard lock(finishedMutex_);
    // Swapping lets the callbacks run without the lock, so one that sends again can reach finish
    // without deadlock; that answer waits for the next dispatch.
    done.swap(finished_);
  }
  for (auto& [id, response] : done) {
    auto it = callbacks_.find(id);
    if (it == callbacks_.end()) continue;  // dropped meanwhile
    // Taken out first: the callback may send again, or drop other calls.
    Callback callback = std::move(it->second);
    callbacks_.erase(it);
    if (callback) callback(response);
  }
}

void HttpClient::drop(std::uint64_t id) {
  // An id already dispatched has no entry, so abandon is not called for it.
  if (callbacks_.erase(id)) abandon(id);
}

HttpCall& HttpCall::operator=(HttpCall&& other) noexcept {
  if (this != &other) {
    reset();
    client_ = other.client_;
    id_ = other.id_;
    other.client_ = nullptr;
  }
  return *this;
}

void HttpCall::reset() {
  if (client_) client_->drop(id_);
  client_ = nullptr;
}

bool HttpCall::pending() const { return client_ && client_->callbacks_.count(id_) != 0; }

}  // namespace platform
