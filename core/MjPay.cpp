// Payments: wins and kongs as they happen, and the settlement when the wall runs out.
#include "core/Mj.h"

int32_t CMj::GetMultiplier(int fan) {
  // Fan 1 or less pays 1, else 2^(fan - 1), so fan 3 gives 4; capping fan at 31 keeps the shift
  // within 32 bits.
  if (fan <= 1) return 1;
  if (fan > 31) fan = 31;
  return static_cast<int32_t>(1u << (fan - 1));
}

void CMj::FlyChips(int from, int to) {
  Redraw();
  pView->StartChipFlight(from, to);
  pView->SetAnimKind(1);
  Redraw();
  while (!pView->StepFlight(30)) Redraw();
  pView->SetAnimKind(0);
  Redraw();
}

void CMj::MoveCoins(int from, int to, int32_t amount) {
  CMjPlayer& f = player[from];
  CMjPlayer& t = player[to];
  // Moves the coins and the hand's result together, so both sums over the seats stay unchanged.
  f.nHandResult -= amount;
  f.nCoins -= amount;
  t.nHandResult += amount;
  t.nCoins += amount;
}

void CMj::PayChips(int receiver, int32_t multiplier, uint8_t fromAll, int payer, int kind) {
  if (receiver < 0 || receiver > 3) return;
  if (!fromAll && (payer < 0 || payer > 3 || payer == receiver)) return;
  // Kind 2 payments, recorded below per kong, are made only while bRain is set.
  if (kind == 2 && !bRain) return;
  nGangPay[3] = multiplier == 1 ? 1 : 0;  // the one-unit picture
  // Multiplier 2 at stake 1 moves 200 from each payer; from three payers the receiver gets 600.
  int32_t amount = multiplier * 100 * nBaseStake;
  CMjPlayer& r = player[receiver];
  if (kind == 2) {
    nGangPay[0] = receiver;
    nGangPay[1] = fromAll ? -1 : payer;
    nGangPay[2] = amount;
    nGangAnim = 0;
    if (pGangTimer) pGangTimer->Enable(true);
    int g = r.nGangNum;
    // Only the first four kongs are recorded for ReturnGangIncome; later ones are still paid.
    if (g >= 0 && g < 4) {
      r.nGangMoney[g] = amount;
      for (int s = 0; s < 4; s++)
        r.bGangPaid[g][s] = fromAll ? (s != receiver && !player[s].bHu) : (s == payer);
      r.nGangNum++;
    }
  }
  if (fromAll) {
    for (int s = 0; s < 4; s++) {
      if (s == receiver || player[s].bHu) continue;
      FlyChips(s, receiver);
      MoveCoins(s, receiver, amount);
      PlayWave("Wave\\chouma.wav", nullptr, 0);
    }
  } else {
    FlyChips(payer, receiver);
    PlayWave("Wave\\chouma.wav", nullptr, 0);
    MoveCoins(payer, receiver, amount);
  }
}

// A seat caught at the end gives back what its kongs earned, to every payer or to those that won.
void CMj::ReturnGangIncome(int seat, bool onlyWinners) {
  CMjPlayer& p = player[seat];
  int n = p.nGangNum < 0 ? 0 : p.nGangNum > 4 ? 4 : p.nGangNum;
  for (int g = 0; g < n; g++)
    for (int t = 0; t < 4; t++) {
      if (t == seat || !p.bGangPaid[g][t]) continue;
      // With onlyWinners, only payers that have since won get their share back.
      if (onlyWinners && !player[t].bHu) continue;
      MoveCoins(seat, t, p.nGangMoney[g]);
    }
}

void CMj::SettleHand() {
  int still = 0;
  for (int s = 0; s < 4; s++)
    if (!player[s].bHu) still++;
  // With fewer than two seats still playing there is nobody to settle between.
  if (still < 2) return;
  uint8_t huaZhu[4] = {0, 0, 0, 0};
  uint8_t ready[4] = {0, 0, 0, 0};
  int fan[4] = {1, 1, 1, 1};
  bool anyHuaZhu = false;
  for (int s = 0; s < 4; s++) {
    CMjPlayer& p = player[s];
    // A seat still holding three suits returns all its kong income, then pays 800 × stake to each
    // unsettled seat without three suits.
    if (p.bHu || !ai.HasThreeSuits(p)) continue;
    ReturnGangIncome(s, false);
    p.bHuaZhu = 1;
    p.bReadyAtEnd = 0;
    huaZhu[s] = 1;
    anyHuaZhu = true;
  }
  if (anyHuaZhu) {
    for (int s = 0; s < 4; s++) {
      if (player[s].bHu || !huaZhu[s]) continue;
      for (int t = 0; t < 4; t++) {
        if (t == s || player[t].bHu || huaZhu[t]) continue;
        FlyChips(s, t);
        PlayWave("Wave\\chouma.wav", nullptr, 0);
        MoveCoins(s, t, 800 * nBaseStake);
      }
    }
  }
  for (int s = 0; s < 4; s++) {
    CMjPlayer& p = player[s];
    if (p.bHu || huaZhu[s]) continue;
    // A seat that CountFan finds ready keeps its kong income and collects from each seat that is
    // not; fan stays 1 unless CountFan writes it.
    if (ai.CountFan(p, &fan[s])) {
      ready[s] = 1;
    } else {
      p.bReadyAtEnd = 0;
      ReturnGangIncome(s, true);
    }
  }
  for (int s = 0; s < 4; s++) {
    if (player[s].bHu || ready[s] || huaZhu[s]) continue;
    for (int t = 0; t < 4; t++) {
      if (t == s || player[t].bHu || !ready[t] || huaZhu[t]) continue;
      FlyChips(s, t);
      PlayWave("Wave\\chouma.wav", nullptr, 0);
      // Fan 3 at stake 1 is 4 × 1 × 100 = 400 from each seat not ready.
      MoveCoins(s, t, GetMultiplier(fan[t]) * nBaseStake * 100);
    }
  }
}
