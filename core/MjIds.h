#pragma once
#include <cstdint>

// The main window's timer ids. The game object owns the single ones; each seat's player record
// owns the three that take the seat number added to their base.
enum MjTimerId : uint32_t {
  TIMER_STEP = 1,        // the hand's sequence: dice, deal or discard step, by the timer mode
  TIMER_SHOW_HANDS = 2,  // the 千里眼 item's ten seconds: the hands go face down again
  TIMER_DISCARD_COUNTDOWN = 3,  // the human's discard countdown (never started)
  TIMER_ACTION_COUNTDOWN = 4,   // the human's claim countdown, passing at 0 (never started)
  TIMER_BLINK = 5,              // toggles the blink byte (never started)
  TIMER_CARET = 6,              // the edit boxes' caret
  TIMER_KEEPALIVE = 7,          // the online game's keep-alive (never started)
  TIMER_CHECK_HU = 8,           // the claims after a discard, after the speed delay
  TIMER_PENG = 9,               // a computer seat's 碰
  TIMER_FACE = 10,              // + seat: the seat's face animation
  TIMER_WAIT = 14,              // + seat: disables itself and redraws (never started)
  TIMER_ACTION = 18,            // + seat: how long the seat's avatar action shows
  TIMER_COUNTDOWN = 100,        // the shown countdown of a running hand
  TIMER_DICE_SETTLED = 103,     // the dice have settled: the dealer takes the first four tiles
  TIMER_FLIGHT = 104,           // a tile flying from the wall, one step a tick
  TIMER_UNUSED = 105,           // never started; a tick only kills it
  TIMER_LINK_PAGE = 106,        // pages the link labels
  TIMER_KONG_PAY = 107,         // the kong payment's animation
  TIMER_LOGO = 108,             // the start logo, then the title menu's animation
};

// The scene byte's values: which screen is open.
enum MjScene : uint8_t {
  SCENE_TABLE = 0,           // no screen: the table
  SCENE_SCORE = 1,           // the score sheet
  SCENE_SETTINGS = 2,        // the settings
  SCENE_SLOTS = 6,           // the save slots
  SCENE_NEW_GAME = 7,        // the question before a new game replaces a saved one
  SCENE_NAME = 8,            // the name and opponent choice
  SCENE_ITEMS = 9,           // the item window
  SCENE_ROOMS = 10,          // the online room list (never entered)
  SCENE_MENU = 11,           // the title menu
  SCENE_LOGIN = 12,          // the online log-in (never entered)
  SCENE_ROOM_SETTINGS = 13,  // the online room settings (never entered)
};
