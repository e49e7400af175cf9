#include "platform/net/httplib/HttplibClient.hpp"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace platform {

std::unique_ptr<HttpClient> HttpClient::create() { return std::make_unique<HttplibClient>(); }

bool HttpClient::speaksHttps() {
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
  return true;
#else
  return false;
#endif
}

namespace {

// "http://host:port/path?q" -> {"http://host:port", "/path?q"}; empty origin
// when the URL has no scheme (the desktop has no page to be relative to).
std::pair<std::string, std::string> split(const std::string& url) {
  const std::size_t scheme = url.find("://");
  if (scheme == std::string::npos) return {};
  const std::size_t path = url.find('/', scheme + 3);
  if (path == std::string::npos) return {url, "/"};
  return {url.substr(0, path), url.substr(path)};
}

}  // namespace

HttplibClient::HttplibClient() {
  for (int i = 0; i < kThreads; ++i) threads_.emplace_back([this] { work(); });
}

HttplibClient::~HttplibClient() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // Shutting the sockets down is the one thing httplib lets another
    // thread do to a client mid-exchange; the exchange then fails at once.
    for (httplib::Client* c : active_) c->stop();
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void HttplibClient::start(std::uint64_t id, HttpRequest request) {
  {
    std::lock_guard lock(mutex_);
    queue_.emplace_back(id, std::move(request));
  }
  wake_.notify_one();
}

void HttplibClient::work() {
  for (;;) {
    std::pair<std::uint64_t, HttpRequest> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) {
        // What is still queued ends unanswered; nobody dispatches any more.
        return;
      }
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    httplib::Client* active = nullptr;
    HttpResponse response = exchange(job.second, active);
    finish(job.first, std::move(response));
  }
}

HttpResponse HttplibClient::exchange(const HttpRequest& request, httplib::Client*& active) {
  HttpResponse response;
  const auto [origin, path] = split(request.url);
  if (origin.empty()) {
    response.error = "bad address";
    return response;
  }
  httplib::Client client(origin);
  if (!client.is_valid()) {
    response.error = "bad address";
    return response;
  }
  const auto timeout = std::chrono::duration<double>(request.timeoutSeconds);
  const auto limit = std::chrono::duration_cast<std::chrono::microseconds>(timeout);
  client.set_connection_timeout(std::min(limit, std::chrono::microseconds(5'000'000)));
  client.set_read_timeout(limit);
  client.set_write_timeout(limit);
  client.set_keep_alive(false);
  {
    std::lock_guard lock(mutex_);
    if (stopping_) {
      response.error = "shutting down";
      return response;
    }
    active_.push_back(&client);
    active = &client;
  }

  httplib::Request req;
  req.method = request.method;
  req.path = path;
  for (const auto& [name, value] : request.headers) req.set_header(name.c_str(), value.c_str());
  if (!request.body.empty() || request.method == "POST" || request.method == "PUT") {
    req.body = request.body;
    req.set_header("Content-Type", request.contentType.c_str());
  }
  // httplib times each read and write; this bounds the whole exchange, so a
  // server that trickles bytes cannot hold the thread.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  req.progress = [deadline](std::uint64_t, std::uint64_t) {
    return std::chrono::steady_clock::now() < deadline;
  };
  httplib::Result result = client.send(req);

  {
    std::lock_guard lock(mutex_);
    active_.erase(std::remove(active_.begin(), active_.end(), &client), active_.end());
    active = nullptr;
  }
  if (!result) {
    // A TLS failure is no network failure: say what it is ("https: ...").
    const httplib::Error e = result.error();
    response.error = e == httplib::Error::Canceled ? "timed out"
                     : e == httplib::Error::Read   ? "no answer"
                     : e == httplib::Error::SSLConnection
                         ? "https: the server does not answer in TLS (plain http?)"
                     : e == httplib::Error::SSLServerVerification
                         ? "https: the server's certificate is not trusted"
                         : httplib::to_string(e);
    return response;
  }
  response.status = result->status;
  response.body = std::move(result->body);
  if (result->has_header("Retry-After"))
    response.retryAfterSeconds = std::atoi(result->get_header_value("Retry-After").c_str());
  return response;
}

}  // namespace platform
