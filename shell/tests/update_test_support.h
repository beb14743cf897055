#pragma once
// Shared pieces of the updater's tests: a scratch folder, minisign run as a
// program, and a small loopback HTTP server.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/encoding.h"
#include "test_files.h"

namespace vindra::platform::update_test {

namespace fs = std::filesystem;

// A fresh folder removed with all it holds.
using ScratchDir = test::TempDir;

// A socket listening on a free port of the loopback address, with that port; throws when it cannot listen.
struct LoopbackListener {
  int fd = -1;
  int port = 0;
};

inline LoopbackListener listen_on_loopback(int backlog) {
  LoopbackListener listener;
  listener.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (listener.fd < 0 || ::bind(listener.fd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      ::listen(listener.fd, backlog) != 0 ||
      ::getsockname(listener.fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    if (listener.fd >= 0) ::close(listener.fd);
    throw std::runtime_error("the test server could not listen");
  }
  listener.port = ntohs(address.sin_port);
  return listener;
}

inline std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Runs a program with standard input from /dev/null and its output dropped;
// answers its exit status (-1 when it did not exit normally).
inline int run_program(const std::vector<std::string>& argv) {
  pid_t pid = ::fork();
  if (pid == 0) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    if (std::freopen("/dev/null", "r", stdin) && std::freopen("/dev/null", "w", stdout) &&
        std::freopen("/dev/null", "w", stderr)) {
      ::execvp(args[0], args.data());
    }
    ::_exit(127);
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A minisign key pair made at run time in a scratch folder, never kept.
class MinisignKeyPair {
 public:
  explicit MinisignKeyPair(const fs::path& folder)
      : public_file_(folder / "update.pub"), secret_file_(folder / "update.key") {
    if (run_program({"minisign", "-G", "-W", "-p", public_file_, "-s", secret_file_}) != 0) {
      throw std::runtime_error("minisign could not make a key pair");
    }
  }
  // The manifest's form: base64 of the whole public-key file.
  std::string public_key_base64() const { return base64(read_file(public_file_)); }

  // The .minisig text for `file`; `legacy` signs the file itself instead of its digest.
  std::string sign(const fs::path& file, bool legacy, const std::string& trusted_comment = "vindra test") const {
    fs::path signature = file.string() + ".minisig";
    std::vector<std::string> argv = {"minisign",         "-S", "-s",           secret_file_, "-m", file.string(), "-x",
                                     signature.string(), "-t", trusted_comment};
    if (legacy) argv.push_back("-l");
    if (run_program(argv) != 0) throw std::runtime_error("minisign could not sign");
    return read_file(signature);
  }

  static std::string base64(const std::string& bytes) { return platform::base64_encode(bytes); }

 private:
  std::string public_file_;
  std::string secret_file_;
};

// A loopback HTTP/1.1 server answering fixed bodies by request target
// (path and query), one connection at a time, each closed after its answer.
class LoopbackServer {
 public:
  struct Answer {
    int status = 200;
    std::string body;
    std::string location;  // for redirects
  };

  LoopbackServer() {
    const LoopbackListener listener = listen_on_loopback(16);
    listener_ = listener.fd;
    port_ = listener.port;
    thread_ = std::thread([this] { serve(); });
  }
  ~LoopbackServer() {
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    thread_.join();
    ::close(listener_);
  }

  std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
  void set(const std::string& target, Answer answer) {
    std::lock_guard lock(mutex_);
    answers_[target] = std::move(answer);
  }
  std::vector<std::string> requested() const {
    std::lock_guard lock(mutex_);
    return requested_;
  }

 private:
  void serve() {
    while (!stopping_) {
      int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      answer(client);
      ::close(client);
    }
  }

  void answer(int client) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
      ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      request.append(buffer, static_cast<std::size_t>(n));
    }
    std::istringstream line(request.substr(0, request.find("\r\n")));
    std::string method, target;
    line >> method >> target;
    Answer reply{404, "not found", ""};
    {
      std::lock_guard lock(mutex_);
      requested_.push_back(target);
      if (auto it = answers_.find(target); it != answers_.end()) reply = it->second;
    }
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " X\r\nConnection: close\r\n";
    if (!reply.location.empty()) head += "Location: " + reply.location + "\r\n";
    if (reply.status != 204) head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    std::string bytes = head + "\r\n" + (reply.status == 204 ? "" : reply.body);
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      ssize_t n = ::send(client, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;
      sent += static_cast<std::size_t>(n);
    }
  }

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
  mutable std::mutex mutex_;
  std::map<std::string, Answer> answers_;
  std::vector<std::string> requested_;
};

}  // namespace vindra::platform::update_test
