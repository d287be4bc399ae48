// The human's items: 换牌, 千里眼 and 隐形, each once a hand for 100 coins.
#include <string>

#include "core/Mj.h"

namespace {

constexpr int32_t kItemPrice = 100;
constexpr int32_t kExchangeLastDraw = 100;  // 换牌 needs more of the wall than this leaves
constexpr uint32_t kSndAsync = 0x0001, kSndFilename = 0x20000;
const char* const kNoCoins = "你的金币不够支付该道具的费用。";

void ShowText(const char* text) {
  if (pMjScreens) pMjScreens->ShowMessage(text);
}

// The uses left and the coins: false (with the coins message when they are short) when the item
// cannot be bought now.
bool Buy(CMjPlayer& me, int32_t& uses) {
  if (uses < 1) return false;
  if (me.nCoins < kItemPrice) {
    ShowText(kNoCoins);
    return false;
  }
  me.nCoins -= kItemPrice;
  uses--;
  return true;
}

}  // namespace

void CMj::UseExchangeItem() {
  CMjPlayer& me = player[0];
  if (nDrawIndex > kExchangeLastDraw) {
    ShowText("剩下的牌不够使用该道具。");
    return;
  }
  if (!Buy(me, me.nItemExchange)) return;
  nChoosePhase = 2;
  for (uint8_t& m : me.bExchangeMark) m = 0;
  pButtonFlags[BTN_EXCHANGE_OK]->bVisible = 1;
  Redraw();
}

void CMj::UseShowItem() {
  CMjPlayer& me = player[0];
  if (!Buy(me, me.nItemShow)) return;
  PlayWave("Wave\\showmj.wav", nullptr, kSndAsync | kSndFilename);
  pView->ShakeFrame();
  ShowAllHands(1);
  // The hands go face down again when TIMER_SHOW_HANDS fires.
  CMjTimer* t = GetTimer(TIMER_SHOW_HANDS);
  t->Enable(false);
  t->SetInterval(10000);
  t->Enable(true);
}

void CMj::UseHideItem() {
  CMjPlayer& me = player[0];
  if (!Buy(me, me.nItemHide)) return;
  PlayWave("Wave\\hidemj.wav", nullptr, kSndAsync | kSndFilename);
  pView->RippleEffect();
  me.bHideNext = 1;
}

void CMj::EndExchange() {
  nChoosePhase = 0;
  pButtonFlags[BTN_EXCHANGE_OK]->bVisible = 0;
  for (uint8_t& m : player[0].bExchangeMark) m = 0;
}
