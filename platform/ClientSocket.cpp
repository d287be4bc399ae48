/*
 * A non-blocking IPv4 TCP client over POSIX sockets that reports its progress as posted window
 * messages. open resolves the address, starts connect and makes a hidden window with a repeating
 * timer. The window procedure finds the owning socket in a static list and calls poll, which turns
 * poll(2) results into connect, read, write and close reports. The flags connected_, wantWrite_
 * and readPosted_ choose what poll watches. Before the connection stands it watches writability
 * only; after that, readability until a read is reported and not yet answered, and writability
 * after a send would have blocked. System errors become socket-library numbers in error_.
 */
#include "platform/ClientSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/MessageQueue.h"

namespace pf {

namespace {

constexpr UINT kPollTimerId = 1;

// Which socket owns which hidden window.
std::vector<std::pair<HWND, ClientSocket*>>& owners() {
  // Maps each hidden timer window to its socket, so the static window procedure can reach the
  // object; open adds entries and stopTimer removes them.
  static std::vector<std::pair<HWND, ClientSocket*>> list;
  return list;
}

uint32_t nextId() {
  static uint32_t id = 0;
  // Ids start at 1 and reach the notify window as wParam.
  return ++id;
}

int wsaError(int e) {
  switch (e) {
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
    case EINPROGRESS:
      return kWsaEWouldBlock;
    case ENOTCONN:
    case EPIPE:
      return kWsaENotConn;
    case ECONNREFUSED:
      return kWsaEConnRefused;
    case EHOSTUNREACH:
    case ENETUNREACH:
      return kWsaEHostUnreach;
    default:
      // Other errno values keep their low 12 bits above 10000; for example errno 110 becomes
      // 10110.
      return 10000 + (e & 0xFFF);
  }
}

}  // namespace

uint16_t hostToNet16(uint16_t v) { return htons(v); }
uint32_t netToHost32(uint32_t v) { return ntohl(v); }

uint32_t inetAddr(const std::string& host) {
  in_addr a{};
  // Empty text and anything inet_pton does not take as dotted IPv4 give kInAddrNone.
  if (host.empty() || inet_pton(AF_INET, host.c_str(), &a) != 1) return kInAddrNone;
  return a.s_addr;
}

uint32_t resolveHost(const std::string& host) {
  if (host.empty()) return 0;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* res = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &res) != 0 || !res) return 0;
  uint32_t addr = 0;
  for (addrinfo* p = res; p; p = p->ai_next) {
    // The first IPv4 entry of the lookup wins.
    if (p->ai_family == AF_INET && p->ai_addrlen >= sizeof(sockaddr_in)) {
      addr = reinterpret_cast<sockaddr_in*>(p->ai_addr)->sin_addr.s_addr;
      break;
    }
  }
  freeaddrinfo(res);
  return addr;
}

ClientSocket::ClientSocket() : id_(nextId()) {}

ClientSocket::~ClientSocket() { close(); }

LRESULT ClientSocket::SocketWndProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  // Only the poll timer is handled here; every other message goes to the default procedure.
  if (msg == WM_TIMER && w == kPollTimerId) {
    for (auto& [h, s] : owners())
      if (h == hwnd) {
        s->poll();
        break;
      }
    return 0;
  }
  return defWindowProc(hwnd, msg, w, l);
}

bool ClientSocket::open(const std::string& host, uint16_t port) {
  // Reopening drops the previous descriptor and timer first.
  close();
  error_ = 0;
  uint32_t addr = inetAddr(host);
  // A name is looked up only when the text is not a dotted address; this lookup can block.
  if (addr == kInAddrNone) addr = resolveHost(host);
  if (addr == 0) {
    error_ = kWsaEHostNotFound;
    return false;
  }
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error_ = wsaError(errno);
    return false;
  }
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(port);
  sa.sin_addr.s_addr = addr;
  // EINPROGRESS is the normal answer of a non-blocking connect; the outcome comes later through
  // poll.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 && errno != EINPROGRESS) {
    error_ = wsaError(errno);
    ::close(fd);
    return false;
  }
  fd_ = fd;
  connected_ = false;
  wantWrite_ = false;
  readPosted_ = false;
  timerWindow_ = std::make_unique<Window>("socket", &ClientSocket::SocketWndProc, 0, 0);
  owners().emplace_back(timerWindow_.get(), this);
  setTimer(timerWindow_.get(), kPollTimerId, kPollMs);
  return true;
}

// The owner entry is removed before the window is destroyed, so the list holds no pointer to a
// destroyed window.
void ClientSocket::stopTimer() {
  if (!timerWindow_) return;
  HWND w = timerWindow_.get();
  killTimer(w, kPollTimerId);
  auto& list = owners();
  list.erase(std::remove_if(list.begin(), list.end(), [w](auto& p) { return p.first == w; }), list.end());
  timerWindow_.reset();
}

void ClientSocket::close() {
  stopTimer();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  connected_ = false;
  wantWrite_ = false;
  readPosted_ = false;
}

int ClientSocket::send(const void* data, int length) {
  if (fd_ < 0 || !connected_) {
    error_ = kWsaENotConn;
    return kSocketError;
  }
  if (!data || length < 0) {
    error_ = 10022;  // invalid argument
    return kSocketError;
  }
  // MSG_NOSIGNAL stops a closed peer from raising SIGPIPE; EPIPE is reported as kWsaENotConn
  // instead.
  ssize_t n = ::send(fd_, data, static_cast<size_t>(length), MSG_NOSIGNAL);
  if (n < 0) {
    error_ = wsaError(errno);
    // Arms a single kFdWrite report for when poll sees the buffer writable again.
    if (error_ == kWsaEWouldBlock) wantWrite_ = true;
    return kSocketError;
  }
  return static_cast<int>(n);
}

int ClientSocket::receive(void* data, int length) {
  // Cleared first, even when the call fails, so the next readable tick can post kFdRead again.
  readPosted_ = false;
  if (fd_ < 0 || !connected_) {
    error_ = kWsaENotConn;
    return kSocketError;
  }
  if (!data || length <= 0) return 0;
  ssize_t n = ::recv(fd_, data, static_cast<size_t>(length), 0);
  if (n < 0) {
    error_ = wsaError(errno);
    return kSocketError;
  }
  return static_cast<int>(n);
}

void ClientSocket::report(uint16_t event, uint16_t error) {
  // Until setNotify is called, events are not posted anywhere.
  if (notify_) postMessage(notify_, message_, id_, makeSelectLParam(event, error));
}

void ClientSocket::poll() {
  if (fd_ < 0) return;
  pollfd p{fd_, 0, 0};
  if (!connected_)
    p.events = POLLOUT;
  else
    p.events = static_cast<short>((readPosted_ ? 0 : POLLIN) | (wantWrite_ ? POLLOUT : 0));
  // A zero timeout: poll never waits, and a tick with nothing to watch or nothing ready does
  // nothing.
  if (p.events == 0 || ::poll(&p, 1, 0) <= 0) return;

  if (!connected_) {
    int err = 0;
    socklen_t len = sizeof err;
    // SO_ERROR holds the outcome of the pending connect.
    if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
    if (err != 0) {
      error_ = wsaError(err);
      // A failed connection reports once and is over.
      stopTimer();
      ::close(fd_);
      fd_ = -1;
      report(kFdConnect, static_cast<uint16_t>(error_));
      return;
    }
    connected_ = true;
    report(kFdConnect, 0);
    // A fresh connection is also reported writable, so the client may start sending.
    report(kFdWrite, 0);
    return;
  }
  if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
    // The peer's end shows as a readable socket with nothing to read.
    char probe;
    // MSG_PEEK leaves the byte for receive(); a result of 0 means the peer has closed.
    ssize_t n = ::recv(fd_, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
      // The descriptor stays open, so active() stays true until close().
      stopTimer();
      report(kFdClose, n == 0 ? 0 : static_cast<uint16_t>(wsaError(errno)));
      return;
    }
    if (n > 0) {
      readPosted_ = true;
      report(kFdRead, 0);
    }
  }
  if (wantWrite_ && (p.revents & POLLOUT)) {
    wantWrite_ = false;
    report(kFdWrite, 0);
  }
}

}  // namespace pf
