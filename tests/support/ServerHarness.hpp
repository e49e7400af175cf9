#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/HttpClient.hpp"
#include "support/ServerProcess.hpp"

namespace testing_support {

// A temporary folder for one server test, removed when it goes.
class ServerTempDir {
 public:
  ServerTempDir() {
    char pattern[] = "/tmp/shapefall-server-test-XXXXXX";
    if (!::mkdtemp(pattern)) throw std::runtime_error("mkdtemp");
    path_ = pattern;
  }
  ~ServerTempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ServerTempDir(const ServerTempDir&) = delete;
  ServerTempDir& operator=(const ServerTempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct PlayerLogin {
  long long id = 0;
  std::string token;
};

// What the tests do over the API, on one server.
class Api {
 public:
  explicit Api(unsigned short port) : http_(port) {}
  const HttpClient& http() const { return http_; }

  PlayerLogin newPlayer() const {
    const auto a = http_.post("/api/v1/players", "");
    EXPECT_EQ(a.status, 201) << a.body;
    const auto j = a.json();
    if (!j.is_object()) return {};
    return {j["id"].get<long long>(), j["token"].get<std::string>()};
  }
  HttpAnswer submit(const std::string& board, const PlayerLogin& p, long long claimed,
                    const std::string& bytes) const {
    return http_.post("/api/v1/boards/" + board + "/runs", bytes,
                      {{"Authorization", "Bearer " + p.token},
                       {"X-Claimed-Score", std::to_string(claimed)},
                       {"Content-Type", "application/octet-stream"}});
  }
  // The run once it is verified or rejected (or its last state after the wait).
  // Longer than the verifier's wall limit plus a wait in the queue: 20 s, or
  // 4 minutes for a sanitizer build's verifier (src/server/main.cpp).
#ifdef SHAPEFALL_NO_ADDRESS_LIMIT
  static constexpr std::chrono::seconds kPatience{300};
#else
  static constexpr std::chrono::seconds kPatience{90};
#endif
  nlohmann::json await(long long run, std::chrono::seconds patience = kPatience) const {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    nlohmann::json j;
    while (std::chrono::steady_clock::now() < deadline) {
      j = http_.get("/api/v1/runs/" + std::to_string(run)).json();
      if (j.is_object() && j["status"] != "queued") return j;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return j;
  }

 private:
  HttpClient http_;
};

}  // namespace testing_support
