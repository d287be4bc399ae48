#pragma once
#include <cstdint>

// The messages the game object sends to the online server: their size, types and action codes.
constexpr int NET_MSG_SIZE = 129;

// Message types (byte 0).
enum : uint8_t {
  NET_MSG_ACTION = 1,
  NET_MSG_DISCARD = 2,
  NET_MSG_START = 103,      // 'g'
  NET_MSG_KEEPALIVE = 104,  // 'h'
  NET_MSG_CHAT = 110,       // 'n'
};
// Action codes (byte 3 of an action).
enum : uint8_t {
  NET_ACT_PASS = 0,
  NET_ACT_PENG = 2,
  NET_ACT_GANG = 3,
  NET_ACT_HU = 4,
  NET_ACT_CHOICE = 5,  // the ti, piao and piaono buttons
};
