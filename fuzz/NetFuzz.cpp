// What the online client does with bytes from the network: the framing of a stream cut anywhere,
// the chat text and the room's table records read from every message, and a send buffer whose
// socket takes what the input says. Nothing may read or write outside its buffers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "net/Net.h"

namespace {

class InputSocket : public pf::ClientSocket {
 public:
  InputSocket(const uint8_t* d, size_t n) : data(d), left(n) {}
  int send(const void*, int length) override {
    if (left == 0) return length;
    int8_t step = static_cast<int8_t>(*data++);
    --left;
    if (step < 0) return pf::kSocketError;
    return step * 80;  // may be more than was waiting
  }
  void close() override {}
  const uint8_t* data;
  size_t left;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t chunk = data[0] % 200 + 1;
  ClientInfo info;
  info.socket = std::make_unique<InputSocket>(data, size);
  int whole = 0;
  for (size_t at = 1; at < size; at += chunk) {
    size_t n = size - at < chunk ? size - at : chunk;
    whole += NetTakeBytes(&info, data + at, n, [&](const uint8_t* msg) {
      volatile size_t len = NetChatText(msg, NET_MSG_SIZE).size();
      (void)len;
      tagNetTable t;
      NetDecodeTable(msg, NET_MSG_SIZE, t);
      for (int s = 0; s < 4; ++s)
        if (std::strlen(t.szName[s]) > NET_NAME_BYTES) __builtin_trap();
      // Echo it back through the send buffer.
      PutSendBuf(&info, msg, NET_MSG_SIZE, (msg[0] & 1) != 0);
    });
    if (info.sendbufnum < 0 || info.sendbufnum >= NET_SENDBUF_SIZE) __builtin_trap();
  }
  // The tail of the input as a chat message and a table record of whatever length it has.
  NetChatText(data + 1, size - 1);
  tagNetTable t;
  NetDecodeTable(data + 1, size - 1, t);
  FlushSendBuf(&info);
  if (info.recvbufnum < 0 || info.recvbufnum >= NET_MSG_SIZE) __builtin_trap();
  (void)whole;
  return 0;
}
