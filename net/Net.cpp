#include "net/Net.h"

#include <cstring>

#include "platform/MessageQueue.h"
#include "log/Log.h"

ClientInfo* pClientInfo = nullptr;

namespace {
NetMessageHandler messageHandler = nullptr;

pf::LRESULT NetWndProc(pf::HWND hwnd, pf::UINT msg, pf::WPARAM w, pf::LPARAM l) {
  if (msg != WM_NETSOCKET) return pf::defWindowProc(hwnd, msg, w, l);
  ClientInfo* info = pClientInfo;
  if (!info || !info->socket || w != info->socket->id()) return 0;
  switch (pf::selectEvent(l)) {
    case pf::kFdWrite:
      FlushSendBuf(info);
      break;
    case pf::kFdRead:
      NetReceive(info);
      break;
    case pf::kFdClose:
      info->socket->close();
      info->sendbufnum = 0;
      info->recvbufnum = 0;
      break;
    default:
      break;
  }
  return 0;
}
}  // namespace

ClientInfo::ClientInfo() : socket(std::make_unique<pf::ClientSocket>()) {
  socket->setNotify(NetWindow(), WM_NETSOCKET);
}

pf::HWND NetWindow() {
  // The queue is made first so that it outlives the window at exit.
  pf::messageQueue();
  static pf::Window window("net", NetWndProc, 0, 0);
  return &window;
}

void NetDeleteClient() {
  ClientInfo* info = pClientInfo;
  pClientInfo = nullptr;
  delete info;
}

void SetNetMessageHandler(NetMessageHandler handler) { messageHandler = handler; }

bool PutSendBuf(ClientInfo* info, const void* data, int length, bool flush) {
  if (!info || length < 0 || (length > 0 && !data)) return false;
  if (info->sendbufnum < 0 || info->sendbufnum > NET_SENDBUF_SIZE) info->sendbufnum = 0;
  if (info->sendbufnum + length < NET_SENDBUF_SIZE) {
    if (length > 0) std::memcpy(info->sendbuf + info->sendbufnum, data, static_cast<size_t>(length));
    info->sendbufnum += length;
    if (flush) FlushSendBuf(info);
    return true;
  }
  // The peer takes nothing for a long while: give the connection up.
  if (info->socket) info->socket->close();
  return false;
}

void FlushSendBuf(ClientInfo* info) {
  if (!info || !info->socket || info->sendbufnum < 1) return;
  if (info->sendbufnum > NET_SENDBUF_SIZE) info->sendbufnum = NET_SENDBUF_SIZE;
  for (;;) {
    int sent = info->socket->send(info->sendbuf, info->sendbufnum);
    if (sent == pf::kSocketError) {
      // Would block, or a failure: what was not sent waits for the next flush.
      (void)info->socket->lastError();
      return;
    }
    // A socket that takes nothing now is tried again on the next flush, not in a busy loop.
    if (sent == 0) return;
    int rest = info->sendbufnum - sent;
    if (rest < 0) {
      Log.Write("info->sendbufnum<0.\n");
      // Nothing of it can be trusted any more; the buffer starts empty.
      info->sendbufnum = 0;
      return;
    }
    if (rest > 0) std::memmove(info->sendbuf, info->sendbuf + sent, static_cast<size_t>(rest));
    info->sendbufnum = rest;
    if (rest == 0) return;
  }
}

bool SendPacket(ClientInfo* info, const void* data, int length) { return PutSendBuf(info, data, length, true); }

std::string NetChatText(const uint8_t* msg, size_t length) {
  if (!msg || length < 2 || msg[0] != NET_MSG_CHAT) return {};
  if (length > NET_MSG_SIZE) length = NET_MSG_SIZE;
  size_t n = 0;
  while (1 + n < length && msg[1 + n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(msg + 1), n);
}

bool NetDecodeTable(const uint8_t* data, size_t length, tagNetTable& out) {
  std::memset(&out, 0, sizeof out);
  if (!data || length < NET_TABLE_RECORD) return false;
  for (int seat = 0; seat < 4; ++seat) {
    // A name fills its 20 bytes or ends at a zero; the copy always ends in one.
    const uint8_t* name = data + seat * NET_NAME_BYTES;
    size_t n = 0;
    while (n < NET_NAME_BYTES && name[n] != 0) ++n;
    std::memcpy(out.szName[seat], name, n);
    out.bOccupied[seat] = data[4 * NET_NAME_BYTES + seat] ? 1 : 0;
  }
  return true;
}

int NetReceive(ClientInfo* info) {
  if (!info || !info->socket) return 0;
  uint8_t chunk[1024];
  int got = info->socket->receive(chunk, sizeof chunk);
  if (got <= 0) return 0;
  return NetTakeBytes(info, chunk, static_cast<size_t>(got), [](const uint8_t* msg) {
    if (messageHandler) messageHandler(msg);
  });
}

void CProxySocket::SetTarget(const std::string& host, uint16_t port) {
  strTargetHost = host;
  wTargetPort = pf::hostToNet16(port);
  uint32_t addr = pf::inetAddr(host);
  if (addr == pf::kInAddrNone) addr = pf::resolveHost(host);
  dwTargetAddr = addr;
}

CNetSender netSender;
