#pragma once

#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace testing_support {

// A PostgreSQL cluster of the test's own, from Debian's postgresql package:
// initdb and pg_ctl (found with pg_config --bindir) in a fresh temporary
// folder, listening on 127.0.0.1 on a free port with its socket in that
// folder. PostgreSQL refuses to run as root, so as root the folder is given
// to the postgres user and every command runs through runuser; as anyone
// else it runs as that user. Stopped (-m fast) and removed when this goes,
// or by a watchdog when the test process dies without its destructors (a
// crash, or ctest's timeout killing the test's whole process group).
class PostgresCluster {
 public:
  PostgresCluster() {
    char pattern[] = "/tmp/shapefall-pg-XXXXXX";
    if (!::mkdtemp(pattern)) throw std::runtime_error("mkdtemp");
    dir_ = pattern;
    root_ = ::geteuid() == 0;
    if (root_) {
      const passwd* pg = ::getpwnam("postgres");
      if (!pg) throw std::runtime_error("no postgres user (is the postgresql package installed?)");
      if (::chown(dir_.c_str(), pg->pw_uid, pg->pw_gid) != 0) throw std::runtime_error("chown");
    }
    bin_ = output("pg_config --bindir");
    port_ = freePort();
    const std::string data = (dir_ / "data").string();
    run(bin_ + "/initdb -A trust -U postgres -E UTF8 --no-sync -D " + data + " >" +
        (dir_ / "initdb.log").string() + " 2>&1");
    start();
    started_ = true;
    watch();
    run(bin_ + "/createdb -h 127.0.0.1 -p " + std::to_string(port_) + " -U postgres shapefall");
  }
  ~PostgresCluster() {
    if (watchdog_ > 0) {
      ::close(alive_);  // the watchdog stops the cluster and removes the folder
      int status = 0;
      ::waitpid(watchdog_, &status, 0);
      return;
    }
    stopAndRemove();
  }
  PostgresCluster(const PostgresCluster&) = delete;
  PostgresCluster& operator=(const PostgresCluster&) = delete;

  // Stops the database (-m fast: sessions are cut, as in a restart) and
  // starts it again on the same port.
  void stop() const {
    run(bin_ + "/pg_ctl -D " + (dir_ / "data").string() + " -m fast -w stop >/dev/null");
  }
  void start() const {
    run(bin_ + "/pg_ctl -D " + (dir_ / "data").string() + " -l " + (dir_ / "server.log").string() +
        " -o \"-k " + dir_.string() + " -c listen_addresses=127.0.0.1 -p " + std::to_string(port_) +
        " -c fsync=off\" -w -t 60 start >/dev/null");
  }

  const std::filesystem::path& folder() const { return dir_; }
  unsigned short port() const { return port_; }
  std::string url() const {
    return "postgresql://postgres@127.0.0.1:" + std::to_string(port_) + "/shapefall";
  }
  // Runs SQL through psql and answers its unaligned output.
  std::string query(const std::string& sql) const {
    return output(bin_ + "/psql -At -h 127.0.0.1 -p " + std::to_string(port_) +
                  " -U postgres -d shapefall -c \"" + sql + "\" 2>/dev/null");
  }

 private:
  void stopAndRemove() const {
    if (started_)
      std::system(command(bin_ + "/pg_ctl -D " + (dir_ / "data").string() +
                          " -m fast -w stop >/dev/null 2>&1")
                      .c_str());
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  // pg_ctl's server outlives whoever started it: a watchdog process waits for
  // this one's end (its pipe closing, however the test ends, a crash too)
  // and then stops the cluster. The watchdog has a session of its own: a
  // timeout that kills the test's process group must not take it along.
  void watch() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    watchdog_ = ::fork();
    if (watchdog_ < 0) throw std::runtime_error("fork");
    if (watchdog_ == 0) {
      ::setsid();
      ::close(fds[1]);
      char c;
      while (::read(fds[0], &c, 1) != 0 && errno == EINTR) {
      }
      stopAndRemove();
      ::_exit(0);
    }
    ::close(fds[0]);
    alive_ = fds[1];
  }
  std::string command(const std::string& c) const {
    // Through sh -c as postgres, so redirections are postgres's too.
    if (!root_) return "cd /tmp && " + c;
    std::string quoted;
    for (const char ch : c) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return "cd /tmp && runuser -u postgres -- sh -c '" + quoted + "'";
  }
  void run(const std::string& c) const {
    if (std::system(command(c).c_str()) != 0)
      throw std::runtime_error("failed: " + c + " (see " + dir_.string() + ")");
  }
  std::string output(const std::string& c) const {
    FILE* p = ::popen(command(c).c_str(), "r");
    if (!p) throw std::runtime_error("popen");
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
    ::pclose(p);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
  }
  static unsigned short freePort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    ::close(s);
    return ntohs(a.sin_port);
  }

  std::filesystem::path dir_;
  std::string bin_;
  bool root_ = false;
  bool started_ = false;
  unsigned short port_ = 0;
  pid_t watchdog_ = -1;
  int alive_ = -1;  // write end of the watchdog's pipe
};

}  // namespace testing_support
