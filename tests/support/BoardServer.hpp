#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace testing_support {

// A real shapefall-server for a test: SQLite in a folder of its own, bound
// to 127.0.0.1 on a free port, one verification worker. It goes with the
// object, and with the test process if that dies first (the kernel sends it
// SIGKILL), so no server outlives a failed test. url() is empty when it did
// not start.
class BoardServer {
 public:
  // data: the server's folder; empty for a fresh temporary one, removed after.
  explicit BoardServer(std::filesystem::path data = {}) {
    if (data.empty()) {
      std::string pattern =
          (std::filesystem::temp_directory_path() / "shapefall-server-XXXXXX").string();
      if (!::mkdtemp(pattern.data())) return;
      data_ = pattern;
      owned_ = true;
    } else {
      data_ = std::move(data);
    }
    // One log across restarts on the same folder: a test counts requests over them all.
    log_ = data_ / "server.log";
    const std::size_t before = log().size();
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (::getppid() != parent) ::_exit(1);
      const int fd = ::open(log_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
      ::dup2(fd, 1);
      ::dup2(fd, 2);
      ::execl(SHAPEFALL_SERVER_BINARY, "shapefall-server", "--bind", "127.0.0.1", "--port", "0",
              "--data", data_.c_str(), "--workers", "1", "--threads", "2",
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // The server prints where it listens once it does.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    constexpr std::string_view kLine = "listening on http://127.0.0.1:";
    while (std::chrono::steady_clock::now() < until) {
      const std::string text = log();
      if (const std::size_t at = text.find(kLine, before); at != std::string::npos) {
        const std::size_t end = text.find('/', at + kLine.size());
        if (end != std::string::npos) {
          url_ = "http://127.0.0.1:" + text.substr(at + kLine.size(), end - at - kLine.size());
          return;
        }
      }
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  ~BoardServer() {
    stop();
    if (owned_) {
      std::error_code ec;
      std::filesystem::remove_all(data_, ec);
    }
  }
  BoardServer(const BoardServer&) = delete;
  BoardServer& operator=(const BoardServer&) = delete;

  const std::string& url() const { return url_; }
  const std::filesystem::path& data() const { return data_; }
  // Everything the server logged (one line per request).
  std::string log() const {
    std::ifstream in(log_);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // How often text appears in the log.
  int count(std::string_view text) const {
    const std::string all = log();
    int n = 0;
    for (std::size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) ++n;
    return n;
  }
  // SIGTERM, then SIGKILL if it has not gone in five seconds.
  void stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    for (int i = 0; i < 250; ++i) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  std::filesystem::path data_;
  std::filesystem::path log_;
  bool owned_ = false;
  pid_t pid_ = -1;
  std::string url_;
};

}  // namespace testing_support
