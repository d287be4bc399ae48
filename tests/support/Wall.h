#pragma once
// Walls that deal chosen hands, for the scenario tests of a whole hand.
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "HandText.h"
#include "core/Tiles.h"

namespace mjtest {

using Wall = std::array<uint8_t, MJ_WALL_SIZE>;

// A wall that deals the chosen hands: the shuffle lays seat s's r-th tile from wall position
// 4r + s and the dealer's fourteenth (its first drawn tile) from 52; play draws from 53 on. The
// draws list fills 53, 54, ...; every other position takes the copies left over, kinds in order.
struct DealPlan {
  int dealer = 0;
  std::array<std::string, 4> hands;  // 13 tiles each
  std::string dealerDraw;            // the dealer's fourteenth tile (one tile, or empty: left over)
  std::string draws;                 // the wall from position 53 on
};

// Hands for seats 1 to 3 that leave the human's plays alone in the scenarios.
inline const std::string kQuietHands[4] = {"", "3t 3t 7t 8t 5b 6b 7b 1b 1b 2b 2b 3b 3b",
                                           "8w 8w 2t 2t 4t 4t 3b 4b 4b 5b 6b 8b 8b",
                                           "3w 3w 6w 6w 7w 1t 1t 1t 6t 7t 8t 7b 8b"};

// The human deals the hand and the draw; the other seats hold the quiet hands.
inline DealPlan HumanDeals(const std::string& hand, const std::string& draw) {
  DealPlan plan;
  plan.dealer = 0;
  plan.hands = {hand, kQuietHands[1], kQuietHands[2], kQuietHands[3]};
  plan.dealerDraw = draw;
  return plan;
}

// Seat 1 deals and, void in 筒, discards 5b at once; the human holds the hand given.
inline DealPlan SeatOneDiscards5b(const std::string& human) {
  DealPlan plan;
  plan.dealer = 1;
  plan.hands[1] = "5b 123w 456w 78w 33t 2t 4t";
  plan.dealerDraw = "9w";
  plan.hands[0] = human;
  plan.hands[2] = "9b 11w 22w 33w 4t 5t 6t 7t 8t 9t";
  plan.hands[3] = "456w 777w 5t 5t 5t 6t 6t 7t 9t";
  return plan;
}

inline Wall BuildWall(const DealPlan& plan) {
  int used[3][10] = {};
  auto index = [&](tagMj t) -> int {
    if (!IsValidMj(t)) throw std::invalid_argument("bad tile");
    int copy = used[t.suit][t.rank]++;
    if (copy >= 4) throw std::invalid_argument("a fifth copy of a tile in the deal");
    return t.suit * 36 + t.rank - 1 + 9 * copy;
  };
  std::array<int, MJ_WALL_SIZE> wall;
  wall.fill(-1);
  for (int s = 0; s < 4; s++) {
    std::vector<tagMj> hand = ::Tiles(plan.hands[s]);
    if (hand.size() != 13) throw std::invalid_argument("a hand needs 13 tiles: " + plan.hands[s]);
    for (int r = 0; r < 13; r++) wall[4 * r + s] = index(hand[r]);
  }
  if (!plan.dealerDraw.empty()) wall[52] = index(::Tile(plan.dealerDraw));
  std::vector<tagMj> draws = ::Tiles(plan.draws);
  if (draws.size() > 55) throw std::invalid_argument("more draws than the wall holds");
  for (size_t i = 0; i < draws.size(); i++) wall[53 + i] = index(draws[i]);
  int pos = 0;
  for (int suit = 0; suit < 3; suit++)
    for (int rank = 1; rank <= 9; rank++)
      while (used[suit][rank] < 4) {
        while (wall[pos] >= 0) pos++;
        wall[pos] = index(tagMj{static_cast<int8_t>(rank), static_cast<int8_t>(suit)});
      }
  Wall out;
  for (int i = 0; i < MJ_WALL_SIZE; i++) out[i] = static_cast<uint8_t>(wall[i]);
  return out;
}

}  // namespace mjtest
