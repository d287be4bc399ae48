#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Window.h"

namespace pf {

// What a client socket reports, in the low word of the message's lParam (the high word carries
// the error code, 0 for none). wParam is the socket's id.
enum : uint16_t {
  kFdRead = 0x01,
  kFdWrite = 0x02,
  kFdConnect = 0x10,
  kFdClose = 0x20,
};
constexpr int kSocketError = -1;
// Error codes returned by lastError(): the usual numbers of the socket library.
constexpr int kWsaEWouldBlock = 10035;
constexpr int kWsaENotConn = 10057;
constexpr int kWsaEConnRefused = 10061;
constexpr int kWsaEHostUnreach = 10065;
constexpr int kWsaEHostNotFound = 11001;
// inetAddr's answer for text that is not a dotted IPv4 address.
constexpr uint32_t kInAddrNone = 0xFFFFFFFFu;

constexpr LPARAM makeSelectLParam(uint16_t event, uint16_t error) {
  return static_cast<LPARAM>(static_cast<uint32_t>(event) | (static_cast<uint32_t>(error) << 16));
}
constexpr uint16_t selectEvent(LPARAM l) { return static_cast<uint16_t>(static_cast<uint32_t>(l) & 0xFFFF); }
constexpr uint16_t selectError(LPARAM l) { return static_cast<uint16_t>(static_cast<uint32_t>(l) >> 16); }

// The 16-bit and 32-bit byte orders of the network.
uint16_t hostToNet16(uint16_t v);
uint32_t netToHost32(uint32_t v);
// A dotted IPv4 address in network order, or kInAddrNone.
uint32_t inetAddr(const std::string& host);
// The first IPv4 address of a host name, in network order; 0 when it cannot be found.
uint32_t resolveHost(const std::string& host);

// A non-blocking TCP client. Opening starts the connection and returns at once; from then on a
// small hidden window of the socket's own looks at the descriptor on every tick of its timer (on
// the game's thread, through the message queue) and posts what happened to the notify window as
// the notify message: connected (or failed), readable, writable again, closed by the peer.
// Nothing here blocks except the name lookup of a host that is not an address.
class ClientSocket {
 public:
  ClientSocket();
  virtual ~ClientSocket();
  ClientSocket(const ClientSocket&) = delete;
  ClientSocket& operator=(const ClientSocket&) = delete;

  void setNotify(HWND notify, UINT message) {
    notify_ = notify;
    message_ = message;
  }
  uint32_t id() const { return id_; }

  // Starts connecting to host (a dotted address or a name) at port. False when the address cannot
  // be found or no socket can be made (lastError says why); the result of the connection itself
  // comes as kFdConnect.
  bool open(const std::string& host, uint16_t port);
  // Closes at once; nothing more is reported. Harmless when not open.
  virtual void close();
  // Open: connecting or connected.
  bool active() const { return fd_ >= 0; }
  bool connected() const { return fd_ >= 0 && connected_; }

  // Sends what the system takes now: the bytes taken, or kSocketError (kWsaEWouldBlock when the
  // system buffer is full, kWsaENotConn before the connection stands).
  virtual int send(const void* data, int length);
  // Reads up to length bytes: the count, 0 when the peer has closed, kSocketError when nothing
  // waits (kWsaEWouldBlock) or on a failure.
  int receive(void* data, int length);
  int lastError() const { return error_; }

  // Looks at the descriptor once and posts what changed. The socket's timer calls it; tests may
  // too.
  void poll();

  // The tick of the socket's hidden window, in milliseconds.
  static constexpr uint32_t kPollMs = 10;

 private:
  static LRESULT SocketWndProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l);
  void report(uint16_t event, uint16_t error);
  void stopTimer();

  int fd_ = -1;
  bool connected_ = false;
  bool wantWrite_ = false;   // a send would have blocked: tell when it can go on
  bool readPosted_ = false;  // one read report at a time, until receive() is called
  int error_ = 0;
  HWND notify_ = nullptr;
  UINT message_ = 0;
  uint32_t id_;
  std::unique_ptr<Window> timerWindow_;
};

}  // namespace pf
