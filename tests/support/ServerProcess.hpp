#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

// shapefall-server as a child of the test, on a free loopback port (it
// binds port 0 and says which it got). Stopped with SIGTERM when this goes,
// killed if it does not stop in a few seconds; it also dies with the thread
// that started it (PR_SET_PDEATHSIG), so a crashed test leaves no server
// behind: start and restart servers from the test's own thread.
// Its log goes to `log` for the test to show when something fails.
class ServerProcess {
 public:
  ServerProcess(const std::string& program, std::vector<std::string> args,
                std::filesystem::path log)
      : program_(program), args_(std::move(args)), log_(std::move(log)) {
    start();
  }
  ~ServerProcess() { stop(); }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  unsigned short port() const { return port_; }
  bool running() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // SIGTERM, then SIGKILL after 10 s. Answers the exit status (-1 if killed).
  int stop() {
    if (pid_ <= 0) return -1;
    ::kill(pid_, SIGTERM);
    return reap(std::chrono::seconds(10));
  }
  void kill9() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    reap(std::chrono::seconds(10));
  }
  // Starts it again with the same arguments, asking for the same port.
  void restart() {
    stop();
    std::vector<std::string> again;
    for (std::size_t i = 0; i < args_.size(); ++i) {
      if (args_[i] == "--port" && i + 1 < args_.size()) {
        ++i;
        continue;
      }
      again.push_back(args_[i]);
    }
    again.push_back("--port");
    again.push_back(std::to_string(port_));
    args_ = again;
    start();
  }
  std::string log() const {
    std::ifstream in(log_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  void start() {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (::getppid() != parent) ::_exit(127);
      ::dup2(out[1], 1);
      const int err = ::open(log_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
      if (err >= 0) ::dup2(err, 2);
      std::vector<char*> argv{const_cast<char*>(program_.c_str())};
      for (auto& a : args_) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(program_.c_str(), argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    // The first line names the port.
    std::string line;
    // It checks its verifier on a known run first: seconds in a sanitizer build.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd fd{out[0], POLLIN, 0};
      if (::poll(&fd, 1, 100) <= 0) continue;
      char c[256];
      const ssize_t n = ::read(out[0], c, sizeof c);
      if (n <= 0) break;
      line.append(c, static_cast<std::size_t>(n));
    }
    // The read end stays open while the server runs, so a later line on its
    // stdout never meets a closed pipe.
    output_ = out[0];
    const auto colon = line.rfind(':');
    if (line.find("listening on") == std::string::npos || colon == std::string::npos) {
      kill9();
      throw std::runtime_error("the server did not start: " + log());
    }
    port_ = static_cast<unsigned short>(std::stoi(line.substr(colon + 1)));
  }

  int reap(std::chrono::seconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
    if (output_ >= 0) ::close(output_);
    output_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string program_;
  std::vector<std::string> args_;
  std::filesystem::path log_;
  pid_t pid_ = -1;
  int output_ = -1;
  unsigned short port_ = 0;
};

}  // namespace testing_support
