// Payments and the end-of-wall settlement, with their coin figures.
#include <gtest/gtest.h>

#include <array>

#include "support/HandGame.h"

namespace {

using mjtest::HandGame;

// Checks coin payments and the end-of-wall settlement against exact figures, on a game whose four
// seats are reset to 10000 coins each before every test. PayChips moves coins at once and records
// kong income per seat; SettleHand later returns or charges that income by each remaining seat's
// hand. The hand strings give ready hands of fan 1 and fan 3, a hand that is not ready, and a hand
// that holds three suits.
constexpr const char* kReadyFan1 = "123w 456w 789w 11t 23t";
constexpr const char* kReadyFan3 = "123w 456w 789w 11w 23w";  // one suit
constexpr const char* kNotReady = "1w 3w 5w 7w 9w 1t 3t 5t 7t 9t 2t 4t 6t";
constexpr const char* kThreeSuits = "123w 456w 789b 11t 23t";

class HandPay : public ::testing::Test {
 protected:
  HandPay() {
    for (int s = 0; s < 4; s++) {
      g.seat(s).Reset();
      g.seat(s).nCoins = 10000;
    }
    g.mj().nHandState = 1;
  }
  CMj& mj() { return g.mj(); }
  CMjPlayer& seat(int s) { return g.seat(s); }
  std::array<int, 4> coins() { return {seat(0).nCoins, seat(1).nCoins, seat(2).nCoins, seat(3).nCoins}; }
  std::array<int, 4> results() {
    return {seat(0).nHandResult, seat(1).nHandResult, seat(2).nHandResult, seat(3).nHandResult};
  }

  HandGame g;
};

// The multiplier is 1 up to fan 1 and doubles for each fan above it: fan 4 gives 2^3 = 8.
TEST_F(HandPay, MultiplierDoublesFromOneFan) {
  EXPECT_EQ(CMj::GetMultiplier(0), 1);
  EXPECT_EQ(CMj::GetMultiplier(1), 1);
  EXPECT_EQ(CMj::GetMultiplier(2), 2);
  EXPECT_EQ(CMj::GetMultiplier(4), 8);
  EXPECT_EQ(CMj::GetMultiplier(6), 32);
}

// The payment unit is 100: fan 3 gives multiplier 4, so each of the three other seats pays 400 and
// the winner gains 1200.
TEST_F(HandPay, SelfDrawnWinIsPaidByEverySeatStillIn) {
  mj().PayChips(1, CMj::GetMultiplier(3), 1, -1, 1);
  EXPECT_EQ(coins(), (std::array<int, 4>{9600, 11200, 9600, 9600}));
  EXPECT_EQ(results(), (std::array<int, 4>{-400, 1200, -400, -400}));
  // With seat 2 out already, two seats pay.
  seat(2).bHu = 1;
  mj().PayChips(3, CMj::GetMultiplier(3), 1, -1, 1);
  EXPECT_EQ(coins(), (std::array<int, 4>{9200, 10800, 9600, 10400}));
}

// Seat 3's discard pays 200 for the exposed kong; the added kong's 100 comes from seats 0 and 3
// only. Each bGangPaid row marks that kong's payers.
TEST_F(HandPay, KongPaymentsFollowRainAndAreRecorded) {
  mj().bRain = 0;
  mj().PayChips(1, 2, 0, 3, 2);
  EXPECT_EQ(coins(), (std::array<int, 4>{10000, 10000, 10000, 10000}));
  EXPECT_EQ(seat(1).nGangNum, 0);

  mj().bRain = 1;
  mj().PayChips(1, 2, 0, 3, 2);  // exposed, on seat 3's discard
  EXPECT_EQ(coins(), (std::array<int, 4>{10000, 10200, 10000, 9800}));
  EXPECT_TRUE(mj().GetTimer(TIMER_KONG_PAY)->IsEnabled());
  seat(2).bHu = 1;
  mj().PayChips(1, 1, 1, -1, 2);  // added: those still in pay
  EXPECT_EQ(coins(), (std::array<int, 4>{9900, 10400, 10000, 9700}));
  ASSERT_EQ(seat(1).nGangNum, 2);
  EXPECT_EQ(seat(1).nGangMoney[0], 200);
  EXPECT_EQ(seat(1).nGangMoney[1], 100);
  EXPECT_EQ((std::array<uint8_t, 4>{seat(1).bGangPaid[0][0], seat(1).bGangPaid[0][1], seat(1).bGangPaid[0][2],
                                     seat(1).bGangPaid[0][3]}),
            (std::array<uint8_t, 4>{0, 0, 0, 1}));
  EXPECT_EQ((std::array<uint8_t, 4>{seat(1).bGangPaid[1][0], seat(1).bGangPaid[1][1], seat(1).bGangPaid[1][2],
                                     seat(1).bGangPaid[1][3]}),
            (std::array<uint8_t, 4>{1, 0, 0, 1}));
}

// Seat 1 (three suits) hands back 200 each to seats 0 and 2, then pays each of them 800: 10400 -
// 400 - 1600 = 8400.
TEST_F(HandPay, HuaZhuReturnsItsKongsThenPaysEightHundredToEachSeatStillIn) {
  seat(3).bHu = 1;
  mj().PayChips(1, 2, 1, -1, 2);  // a concealed kong paid by seats 0 and 2
  SetHand(seat(0), kReadyFan1);
  SetHand(seat(1), kThreeSuits);
  SetHand(seat(2), kReadyFan3);
  mj().SettleHand();
  EXPECT_EQ(coins(), (std::array<int, 4>{10800, 8400, 10800, 10000}));
  EXPECT_EQ(seat(1).bHuaZhu, 1);
  EXPECT_EQ(seat(1).bReadyAtEnd, 0);
  EXPECT_EQ(seat(0).bReadyAtEnd, 1);
}

// Only seat 3, which has won, gets its 200 back; seats 0 and 2 stay at 9800 and then take 100 each
// by fan 1.
TEST_F(HandPay, NotReadySeatReturnsKongIncomeOnlyToWinnersAndPaysTheReady) {
  mj().PayChips(1, 2, 1, -1, 2);  // paid by 0, 2 and 3
  seat(3).bHu = 1;
  SetHand(seat(0), kReadyFan1);
  SetHand(seat(1), kNotReady);
  SetHand(seat(2), kReadyFan1);
  mj().SettleHand();
  EXPECT_EQ(coins(), (std::array<int, 4>{9900, 10200, 9900, 10000}));
  EXPECT_EQ(seat(1).bReadyAtEnd, 0);
  EXPECT_EQ(seat(1).bHuaZhu, 0);
}

// Each not-ready seat pays 100 (fan 1) plus 400 (fan 3), that is 500.
TEST_F(HandPay, EachNotReadySeatPaysEachReadySeatByItsFan) {
  SetHand(seat(0), kNotReady);
  SetHand(seat(1), kNotReady);
  SetHand(seat(2), kReadyFan1);
  SetHand(seat(3), kReadyFan3);
  mj().SettleHand();
  EXPECT_EQ(coins(), (std::array<int, 4>{9500, 9500, 10200, 10800}));
}

TEST_F(HandPay, NoSettlementWithOneSeatLeft) {
  for (int s : {1, 2, 3}) seat(s).bHu = 1;
  SetHand(seat(0), kThreeSuits);
  mj().SettleHand();
  EXPECT_EQ(coins(), (std::array<int, 4>{10000, 10000, 10000, 10000}));
  EXPECT_EQ(seat(0).bHuaZhu, 0);
}

}  // namespace
