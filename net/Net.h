#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/MjNetMsg.h"
#include "core/MjPorts.h"
#include "platform/ClientSocket.h"

// The online client. Nothing in this game opens a connection: the game object's net flag stays 0
// and pClientInfo stays null, so this code only keeps what the net-mode branches and the online
// screens call working.

constexpr int NET_SENDBUF_SIZE = 10000;
constexpr int NET_TABLE_COUNT = 100;

constexpr int NET_TABLE_RECORD = 93;  // four names of 20 bytes, four occupied bytes, 9 more
constexpr int NET_NAME_BYTES = 20;

// A table of the room as the server describes it; the names are always terminated.
struct tagNetTable {
  char szName[4][NET_NAME_BYTES + 1];
  uint8_t bOccupied[4];
};
// Reads one 93-byte record. False (and an empty table) when fewer bytes are given.
bool NetDecodeTable(const uint8_t* data, size_t length, tagNetTable& out);

// Proxy settings of the log-in connection.
class CProxySocket {
 public:
  void SetProxyType(uint16_t type) { wProxyType = type; }
  void SetProxyAuth(const std::string& user, const std::string& password) {
    strProxyUser = user;
    strProxyPassword = password;
  }
  // The host text and port; the address is the host read as a dotted address, else its first
  // address by name, else 0.
  void SetTarget(const std::string& host, uint16_t port);

  uint16_t wProxyType = 0;
  std::string strProxyUser;
  std::string strProxyPassword;
  std::string strTargetHost;
  uint32_t dwTargetAddr = 0;  // network order
  uint16_t wTargetPort = 0;   // network order
};

// The connection: its socket, the bytes waiting to go and the part of a message come in so far.
struct ClientInfo {
  ClientInfo();
  std::unique_ptr<pf::ClientSocket> socket;
  CProxySocket proxy;
  uint8_t sendbuf[NET_SENDBUF_SIZE] = {};
  int sendbufnum = 0;
  uint8_t recvbuf[NET_MSG_SIZE] = {};
  int recvbufnum = 0;
};
extern ClientInfo* pClientInfo;
// The log-in makes the connection record when it first connects; this ends it.
void NetDeleteClient();

// Appends to the send buffer and, with flush, sends what waits. A message that does not fit closes
// the connection (false). Bad arguments are refused (false).
bool PutSendBuf(ClientInfo* info, const void* data, int length, bool flush);
// Sends what waits until it is all gone or the socket takes no more; the rest stays for the next
// flush.
void FlushSendBuf(ClientInfo* info);
bool SendPacket(ClientInfo* info, const void* data, int length);

// Takes bytes from the network and hands every whole message to onMessage; a partial message
// waits for the rest. Returns the number of whole messages.
template <class Fn>
int NetTakeBytes(ClientInfo* info, const uint8_t* data, size_t length, Fn&& onMessage);
// The chat text of a received message (type 110): the bytes after the type up to the first zero.
// Empty for any other message.
std::string NetChatText(const uint8_t* msg, size_t length);

// The hidden window that hears the connection's socket: a send that could not go on is flushed
// when the socket can write again; incoming bytes are framed into messages; a closed peer closes
// the connection.
pf::HWND NetWindow();
constexpr pf::UINT WM_NETSOCKET = pf::WM_USER + 0x200;
// Where received whole messages go (none by default).
using NetMessageHandler = void (*)(const uint8_t* msg);
void SetNetMessageHandler(NetMessageHandler handler);
// Reads what the socket holds and frames it; returns the whole messages taken.
int NetReceive(ClientInfo* info);

template <class Fn>
int NetTakeBytes(ClientInfo* info, const uint8_t* data, size_t length, Fn&& onMessage) {
  if (!info || !data) return 0;
  // A count that is not a partial message's means the buffer was spoilt: start clean.
  if (info->recvbufnum < 0 || info->recvbufnum >= NET_MSG_SIZE) info->recvbufnum = 0;
  int whole = 0;
  while (length > 0) {
    size_t room = static_cast<size_t>(NET_MSG_SIZE - info->recvbufnum);
    size_t take = length < room ? length : room;
    for (size_t i = 0; i < take; ++i) info->recvbuf[info->recvbufnum + static_cast<int>(i)] = data[i];
    info->recvbufnum += static_cast<int>(take);
    data += take;
    length -= take;
    if (info->recvbufnum == NET_MSG_SIZE) {
      info->recvbufnum = 0;
      ++whole;
      onMessage(static_cast<const uint8_t*>(info->recvbuf));
    }
  }
  return whole;
}

// The game object's messages go out through the client's connection.
class CNetSender : public IMjNet {
 public:
  void Send(const uint8_t* msg, int length) override { SendPacket(pClientInfo, msg, length); }
};
extern CNetSender netSender;
