// The online client's send buffer, its framing of what comes in, and its socket over loopback.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/MessageQueue.h"
#include "net/Net.h"
#include "support/TempDir.h"

namespace {

// A socket that takes what a script allows: each send takes the next step's count (-1 an error;
// more than asked is a misbehaving stack), or everything once the script is done.
class ScriptedSocket : public pf::ClientSocket {
 public:
  // Each call takes the front step of the script as the count, or the whole length once the script
  // is empty. A negative step returns kSocketError and records nothing. Otherwise the wire gets at
  // most length bytes, but n is returned as is, so a step of 500 against 129 waiting reports 500
  // while only 129 reach the wire.
  int send(const void* data, int length) override {
    ++calls;
    int n = length;
    if (!script.empty()) {
      n = script.front();
      script.erase(script.begin());
    }
    if (n < 0) return pf::kSocketError;
    const auto* p = static_cast<const uint8_t*>(data);
    wire.insert(wire.end(), p, p + std::min(n, length));
    return n;
  }
  // Only counts closes, so a test can see that a refused put closed the connection exactly once.
  void close() override { ++closes; }

  // One entry is used per send call, front first.
  std::vector<int> script;
  std::vector<uint8_t> wire;
  int calls = 0, closes = 0;
};

// info.socket owns the scripted socket. sock keeps a plain pointer to it, taken before the move,
// so a test can still set the script and read the wire. The pointer is valid only while info
// lives.
struct Connection {
  Connection() {
    auto s = std::make_unique<ScriptedSocket>();
    sock = s.get();
    info.socket = std::move(s);
  }
  ClientInfo info;
  ScriptedSocket* sock;
};

// The uint8_t cast wraps the values modulo 256, so Bytes(300, 7) runs 7 to 255 and then 0 to 50.
std::vector<uint8_t> Bytes(int n, int from = 0) {
  std::vector<uint8_t> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = static_cast<uint8_t>(from + i);
  return v;
}

// 9998 plus 1 leaves 9999 waiting and is taken. One more byte would make 10000, which is refused
// with the count unchanged. Passing false means no flush, so the socket is never sent to.
TEST(NetSendBuffer, TakesBelowTheLimitAndClosesTheConnectionBeyondIt) {
  Connection c;
  std::vector<uint8_t> big = Bytes(9998);
  EXPECT_TRUE(PutSendBuf(&c.info, big.data(), 9998, false));
  EXPECT_TRUE(PutSendBuf(&c.info, big.data(), 1, false)) << "9999 waiting is below the limit";
  EXPECT_EQ(c.info.sendbufnum, 9999);
  EXPECT_FALSE(PutSendBuf(&c.info, big.data(), 1, false)) << "10000 is not below it";
  EXPECT_EQ(c.info.sendbufnum, 9999) << "nothing copied";
  EXPECT_EQ(c.sock->closes, 1);
  EXPECT_EQ(c.sock->calls, 0) << "nothing sent without flush";
}

TEST(NetSendBuffer, RefusesBadArgumentsAndAMissingConnection) {
  Connection c;
  uint8_t b[4] = {};
  EXPECT_FALSE(PutSendBuf(nullptr, b, 4, true));
  EXPECT_FALSE(SendPacket(nullptr, b, 4)) << "the dormant game has no connection";
  EXPECT_FALSE(PutSendBuf(&c.info, b, -1, true));
  EXPECT_FALSE(PutSendBuf(&c.info, nullptr, 4, true));
  c.info.sendbufnum = -7;  // a spoilt count starts over rather than writing before the buffer
  EXPECT_TRUE(PutSendBuf(&c.info, b, 4, false));
  EXPECT_EQ(c.info.sendbufnum, 4);
  FlushSendBuf(nullptr);
}

// Each case runs a first flush through SendPacket under the script. A second flush then runs with
// the script used up, which sends whatever is left.
TEST(NetSendBuffer, FlushSendsInPiecesKeepsTheRestOnErrorAndStopsWhenNothingGoes) {
  struct Case {
    const char* name;
    std::vector<int> script;
    int sentFirst;   // bytes on the wire after the first flush
    int waiting;     // bytes left in the buffer after it
  };
  // The steps 100, 50 and 150 add up to the full 300 bytes. The steps 120 then -1 stop after 120
  // bytes and leave 180 waiting. A step of -1 or 0 at once sends nothing, and the flush stops
  // there instead of retrying.
  const Case cases[] = {
      {"whole at once", {}, 300, 0},
      {"in pieces", {100, 50, 150}, 300, 0},
      {"error after a piece", {120, -1}, 120, 180},
      {"would block at once", {-1}, 0, 300},
      {"takes nothing", {0}, 0, 300},
  };
  // Each case gets a fresh connection, so no script or wire carries over.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Connection c;
    c.sock->script = k.script;
    std::vector<uint8_t> data = Bytes(300, 7);
    ASSERT_TRUE(SendPacket(&c.info, data.data(), 300));
    EXPECT_EQ(static_cast<int>(c.sock->wire.size()), k.sentFirst);
    EXPECT_EQ(c.info.sendbufnum, k.waiting);
    // The rest sits at the front, in order, and the next flush sends it.
    FlushSendBuf(&c.info);
    EXPECT_EQ(c.info.sendbufnum, 0);
    EXPECT_EQ(c.sock->wire, data);
  }
}

// The socket claims 500 bytes when only 129 were waiting, which would drive the count below zero.
// The flush logs one line and resets the count to 0, so the next packet is accepted.
TEST(NetSendBuffer, ASocketClaimingMoreThanWasWaitingIsLoggedAndEmptiesTheBuffer) {
  TempProgramDir dir;
  Connection c;
  c.sock->script = {500};
  std::vector<uint8_t> data = Bytes(129);
  SendPacket(&c.info, data.data(), 129);
  EXPECT_EQ(c.info.sendbufnum, 0);
  EXPECT_EQ(dir.read("ErrLog.txt"), "info->sendbufnum<0.\r\n");
  EXPECT_TRUE(SendPacket(&c.info, data.data(), 129)) << "the buffer is usable again";
}

// The 427-byte stream holds three 129-byte messages and a 40-byte tail. Chunks of 128, 129 and 130
// cross each message boundary just before, at and just after it.
TEST(NetReceive, FramesWholeMessagesAcrossAnyChunking) {
  std::vector<uint8_t> stream = Bytes(129 * 3 + 40, 1);
  for (size_t chunk : {1u, 7u, 128u, 129u, 130u, 1000u}) {
    SCOPED_TRACE(chunk);
    ClientInfo info;
    std::vector<std::vector<uint8_t>> got;
    int whole = 0;
    // The last chunk is cut to whatever bytes remain, so every size feeds exactly the stream's
    // bytes.
    for (size_t at = 0; at < stream.size(); at += chunk) {
      size_t n = std::min(chunk, stream.size() - at);
      whole += NetTakeBytes(&info, stream.data() + at, n, [&](const uint8_t* m) { got.emplace_back(m, m + 129); });
    }
    EXPECT_EQ(whole, 3);
    ASSERT_EQ(got.size(), 3u);
    for (int i = 0; i < 3; ++i)
      EXPECT_TRUE(std::equal(got[i].begin(), got[i].end(), stream.begin() + 129 * i));
    EXPECT_EQ(info.recvbufnum, 40) << "the partial message waits";
  }
  ClientInfo info;
  // A count past the buffer is treated as empty, so the 129 bytes make exactly one message.
  info.recvbufnum = 5000;  // spoilt: starts clean instead of writing past the buffer
  int n = NetTakeBytes(&info, stream.data(), 129, [](const uint8_t*) {});
  EXPECT_EQ(n, 1);
  EXPECT_EQ(NetTakeBytes(nullptr, stream.data(), 129, [](const uint8_t*) {}), 0);
}

// The text starts after the type byte. With no zero in 129 bytes that gives 128 'a'. A zero at
// index 5 leaves indexes 1 to 4, "aaaa". A length of 3 keeps indexes 1 and 2, "aa".
TEST(NetReceive, ChatTextAndTableRecordsNeverReadPastWhatCame) {
  uint8_t msg[129];
  std::memset(msg, 'a', sizeof msg);
  msg[0] = NET_MSG_CHAT;
  EXPECT_EQ(NetChatText(msg, 129), std::string(128, 'a')) << "no terminator: the message's end";
  msg[5] = 0;
  EXPECT_EQ(NetChatText(msg, 129), "aaaa");
  EXPECT_EQ(NetChatText(msg, 3), "aa");
  msg[0] = NET_MSG_ACTION;
  EXPECT_EQ(NetChatText(msg, 129), "");
  EXPECT_EQ(NetChatText(nullptr, 129), "");

  // Seat 0 fills its 20 bytes with no terminator, yet decodes to exactly 20 characters. The
  // weighted sum 1 + 2 + 0 = 3 shows seats 0 and 1 occupied and seat 2 empty.
  std::vector<uint8_t> rec(NET_TABLE_RECORD, 0);
  std::memset(rec.data(), 'x', 20);  // seat 0: 20 bytes, no terminator
  std::memcpy(rec.data() + 20, "bob", 3);
  rec[80] = 1;
  rec[81] = 9;  // any non-zero byte is occupied
  tagNetTable t;
  ASSERT_TRUE(NetDecodeTable(rec.data(), rec.size(), t));
  EXPECT_EQ(std::string(t.szName[0]), std::string(20, 'x'));
  EXPECT_STREQ(t.szName[1], "bob");
  EXPECT_EQ(t.bOccupied[0] + t.bOccupied[1] * 2 + t.bOccupied[2] * 4, 3);
  // The record is one byte short, so decoding fails and the output is cleared rather than left
  // from the earlier decode.
  EXPECT_FALSE(NetDecodeTable(rec.data(), NET_TABLE_RECORD - 1, t));
  EXPECT_STREQ(t.szName[0], "") << "a short record leaves an empty table";
}

TEST(NetProxy, TargetTakesADottedAddressAndThePortInNetworkOrder) {
  CProxySocket p;
  p.SetProxyType(3);
  p.SetProxyAuth("user", "secret");
  p.SetTarget("127.0.0.1", 1982);
  EXPECT_EQ(p.wProxyType, 3);
  EXPECT_EQ(p.strTargetHost, "127.0.0.1");
  EXPECT_EQ(p.dwTargetAddr, htonl(0x7F000001));
  EXPECT_EQ(p.wTargetPort, htons(1982));
  p.SetTarget("", 1);
  EXPECT_EQ(p.dwTargetAddr, 0u) << "no address";
}

// A listening socket of the test's own on 127.0.0.1.
struct Listener {
  // The value-initialised sin_port is 0, so the system picks a free loopback port. getsockname
  // reads that port back.
  Listener() {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd, 1);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
  }
  // Closing here frees the port, which the refused-connection test relies on.
  ~Listener() { ::close(fd); }
  int fd;
  uint16_t port;
};

// True when poll sees input within ms milliseconds. On a listening socket this means a connection
// is waiting to be accepted.
bool WaitReadable(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, ms) > 0;
}

// Each whole message adds 129 bytes, so the size divided by 129 is the message count.
std::vector<uint8_t> netMessages;
void KeepMessage(const uint8_t* m) { netMessages.insert(netMessages.end(), m, m + 129); }

// Runs the socket and the queue until pred holds or two seconds pass.
template <class Pred>
bool Pump(ClientInfo& info, Pred pred) {
  // Each pass polls the socket, dispatches every queued message, tests pred and sleeps 2 ms. It
  // returns false once the two-second deadline passes.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (std::chrono::steady_clock::now() < end) {
    info.socket->poll();
    pf::Msg m;
    while (pf::messageQueue().peek(m, true)) pf::messageQueue().dispatch(m);
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

TEST(NetLoopback, AMessageGoesWholeAndWholeMessagesComeBack) {
  pf::messageQueue().clear();
  Listener server;
  ClientInfo info;
  pClientInfo = &info;
  netMessages.clear();
  SetNetMessageHandler(KeepMessage);

  uint8_t out[129];
  for (int i = 0; i < 129; ++i) out[i] = static_cast<uint8_t>(200 - i);
  std::vector<uint8_t> received;
  // received is written only by the peer thread and read only after join.
  std::thread peer([&] {
    if (!WaitReadable(server.fd, 2000)) return;
    int c = ::accept(server.fd, nullptr, nullptr);
    uint8_t buf[256];
    while (received.size() < 129 && WaitReadable(c, 2000)) {
      ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) break;
      received.insert(received.end(), buf, buf + n);
    }
    // One whole message and a piece of the next, then the end.
    std::vector<uint8_t> reply(129 + 10, 0);
    reply[0] = NET_MSG_CHAT;
    std::memcpy(reply.data() + 1, "hello", 5);
    ::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
    ::close(c);
  });

  // The packet is sent only after connected() holds. The whole flush then goes out, which leaves
  // sendbufnum at 0.
  ASSERT_TRUE(info.socket->open("127.0.0.1", server.port));
  ASSERT_TRUE(Pump(info, [&] { return info.socket->connected(); }));
  EXPECT_TRUE(SendPacket(&info, out, 129));
  EXPECT_EQ(info.sendbufnum, 0);
  EXPECT_TRUE(Pump(info, [&] { return !info.socket->active(); })) << "the peer's end closes the connection";
  peer.join();
  EXPECT_EQ(received, std::vector<uint8_t>(out, out + 129));
  ASSERT_EQ(netMessages.size(), 129u) << "one whole message; the partial one is dropped with the connection";
  EXPECT_EQ(NetChatText(netMessages.data(), 129), "hello");

  // Clears the global handler and connection so no later test reaches this test's stack-local
  // info.
  SetNetMessageHandler(nullptr);
  pClientInfo = nullptr;
}

// The listener closes at the end of its block, so connecting to its port is refused.
TEST(NetLoopback, ARefusedConnectionIsReportedThroughTheWindowMessage) {
  pf::messageQueue().clear();
  uint16_t port;
  {
    Listener gone;
    port = gone.port;
  }
  // Static so the captureless window procedure can reach it without a capture.
  static std::vector<pf::LPARAM> reports;
  reports.clear();
  pf::Window w("t", [](pf::HWND h, pf::UINT m, pf::WPARAM wp, pf::LPARAM lp) -> pf::LRESULT {
    if (m == WM_NETSOCKET) reports.push_back(lp);
    return pf::defWindowProc(h, m, wp, lp);
  });
  ClientInfo info;
  info.socket->setNotify(&w, WM_NETSOCKET);
  ASSERT_TRUE(info.socket->open("127.0.0.1", port));
  ASSERT_TRUE(Pump(info, [&] { return !reports.empty(); }));
  EXPECT_EQ(pf::selectEvent(reports[0]), pf::kFdConnect);
  EXPECT_EQ(pf::selectError(reports[0]), pf::kWsaEConnRefused);
  EXPECT_FALSE(info.socket->active());
  // Without a connection, SendPacket still succeeds by keeping all 129 bytes in the buffer.
  uint8_t b[129] = {};
  EXPECT_TRUE(SendPacket(&info, b, 129)) << "buffered";
  EXPECT_EQ(info.sendbufnum, 129) << "nothing goes without a connection";
}

}  // namespace
