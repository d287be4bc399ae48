#include "core/Mj.h"

#include <cstdio>
#include <cstring>

#include "platform/Path.h"
#include "platform/Profile.h"
#include "platform/Sound.h"
#include "platform/Url.h"
#include "log/Log.h"

CMj* pMj = nullptr;
uint8_t nCurrentScene = SCENE_TABLE;

IMjSound* pMjSound = nullptr;
IMjScreens* pMjScreens = nullptr;
IMjNet* pMjNet = nullptr;

std::vector<tagDirServer> DirServers;
int32_t nDirServerCount = 0;

namespace {

// The online mode's server when Dirconfig.ini names none; built in like the maker's site.
constexpr const char* kOnlineHost = "mj.example.com";
// Nothing bounds the server count in the file; a start-up must not stall on a bad one.
constexpr int kDirServerMax = 64;

// The sixteen timers of the game object: id and interval as made.
struct TimerSpec {
  uint32_t id;
  uint32_t interval;
  bool running;  // runs for the object's whole life
};

const TimerSpec kTimers[MJ_TIMER_COUNT] = {
    {TIMER_STEP, 1000, false},
    {TIMER_SHOW_HANDS, 10000, false},
    {TIMER_DISCARD_COUNTDOWN, 1000, false},
    {TIMER_ACTION_COUNTDOWN, 1000, false},
    {TIMER_BLINK, 200, false},
    {TIMER_CARET, 500, true},
    {TIMER_KEEPALIVE, 10000, false},
    {TIMER_CHECK_HU, 100, false},
    {TIMER_PENG, 500, false},
    {TIMER_COUNTDOWN, 1000, true},
    {TIMER_DICE_SETTLED, 1000, false},
    {TIMER_FLIGHT, 1, false},
    {TIMER_UNUSED, 1, false},
    {TIMER_LINK_PAGE, 120000, true},
    {TIMER_KONG_PAY, 20, false},
    {TIMER_LOGO, 100, true},
};

// The hand-flow timers: none of them may act on a hand that has been replaced.
const uint32_t kHandTimers[] = {TIMER_STEP,     TIMER_SHOW_HANDS, TIMER_DISCARD_COUNTDOWN,
                                TIMER_ACTION_COUNTDOWN, TIMER_KEEPALIVE,  TIMER_CHECK_HU,
                                TIMER_PENG,     TIMER_DICE_SETTLED, TIMER_FLIGHT,
                                TIMER_UNUSED,   TIMER_KONG_PAY};

const char* const kDefaultName = "柯岚";

}  // namespace

void CMj::ReadDirConfig() {
  const std::string file = pf::programFolder() + "Dirconfig.ini";
  int count = pf::Profile::getInt(file, "Public", "ServerNum", 1);
  if (count < 0) count = 0;
  if (count > kDirServerMax) count = kDirServerMax;
  DirServers.clear();
  for (int n = 0; n < count; ++n) {
    char section[32];
    std::snprintf(section, sizeof(section), "DIRSERVER%d", n);
    tagDirServer s{};
    pf::Profile::getString(file, section, "host", kOnlineHost, s.szHost, sizeof(s.szHost));
    pf::Profile::getString(file, section, "name", n == 1 ? "网通服务器" : "电信服务器", s.szName, sizeof(s.szName));
    s.nPort = pf::Profile::getInt(file, section, "port", 1982);
    DirServers.push_back(s);
  }
  nDirServerCount = static_cast<int32_t>(DirServers.size());
}

void CMj::MakeTimers() {
  for (int i = 0; i < MJ_TIMER_COUNT; ++i) {
    pTimer[i] = new CMjTimer();
    pTimer[i]->SetID(kTimers[i].id);
    pTimer[i]->SetInterval(kTimers[i].id == TIMER_CHECK_HU ? static_cast<uint32_t>(nSpeedDelay)
                                                           : kTimers[i].interval);
    if (kTimers[i].running) pTimer[i]->Enable(true);
  }
  pGangTimer = GetTimer(TIMER_KONG_PAY);
}

CMjTimer* CMj::GetTimer(uint32_t id) const {
  for (int i = 0; i < MJ_TIMER_COUNT; ++i)
    if (kTimers[i].id == id) return pTimer[i];
  return nullptr;
}

void CMj::Redraw() {
  // Simulations and rule tests play thousands of hands without looking at a single frame.
  if (!bDisplayReady || !bDrawFrames) return;
  pView->Paint(this, bStack);
}

void CMj::Redraw(const RECT& part) {
  if (!bDisplayReady || !bDrawFrames) return;
  pView->PaintPart(this, bStack, part);
}

// The maker's pages: a fixed path on the built-in site, in the desktop's browser.
void CMj::OpenWebPage(const char* path) { pf::openUrl(std::string(kMjSite) + (path ? path : "")); }

void CMj::SetPlayerName(const char* name) {
  size_t len = name ? std::strlen(name) : 0;
  const char* use = (len == 0 || len > 20) ? kDefaultName : name;
  // The field holds 20 bytes of name and the terminating zero.
  std::memset(player[0].szName, 0, sizeof(player[0].szName));
  std::memcpy(player[0].szName, use, std::strlen(use) + 1);
}

void CMj::SwitchScreenMode() { pView->SwitchScreenMode(); }

int32_t CMj::GetCountDown() const {
  CMjTimer* t3 = GetTimer(TIMER_DISCARD_COUNTDOWN);
  CMjTimer* t4 = GetTimer(TIMER_ACTION_COUNTDOWN);
  if ((t3 && t3->IsEnabled()) || (t4 && t4->IsEnabled())) return nCountDown;
  return -1;
}

// The clip voice: the path as given, else under the program folder; nothing when neither exists.
void CMj::PlayWave(const char* path, void*, uint32_t flags) {
  if (!bSound || !path) return;
  if (pf::fileExists(path)) {
    pf::playSound(path, flags);
    return;
  }
  std::string inProgram = pf::programFolder() + path;
  if (pf::fileExists(inProgram)) pf::playSound(inProgram, flags);
}

void CMj::StopMusic() {
  if (pMjSound) pMjSound->StopTinyGameWave();
}

void CMj::ShowAllHands(uint8_t on) {
  pView->SetShowHands(on);
  Redraw();
}

void CMj::ShowClaimButtons(uint8_t on) {
  for (int i = BTN_PENG; i <= BTN_GUO; ++i) pButtonFlags[i]->bVisible = on;
  if (nGameMode == 4) pButtonFlags[22]->bVisible = on;
  if (nGameMode == 2) pButtonFlags[23]->bVisible = on;
}

// A game left on the human's turn keeps "may discard", the raised tile, a 换牌 choice or a 千里眼
// view; a new hand or a loaded game that inherited them would let a click discard during the void
// choice and then wait for ever.
void CMj::ClearTurnState() {
  for (uint32_t id : kHandTimers) GetTimer(id)->Enable(false);
  nGangAnim = 0;
  ShowClaimButtons(0);
  for (MjButtonFlags* b : {pBtnHu, pBtnGang, pBtnPeng, pBtnGuo}) b->bEnabled = 0;
  bHuOffered = 0;
  for (int i = BTN_SETTINGS; i <= BTN_LEAVE; ++i) pButtonFlags[i]->bVisible = 0;
  EndExchange();
  bHumanCanPlay = 0;
  bHumanPlayed = 0;
  bNoDraw = 0;
  bWonOnDiscard = 0;
  bRobDone = bRobPending = 0;
  nPengSeat = 0;
  nCountDown = nShownCountDown = 0;
  CMjPlayer& me = player[0];
  me.nSelect = -1;
  me.bGangChoosing = 0;
  me.nGangListCount = 0;
  me.mjGangChoice = tagMj{0, 0};
  std::memset(me.bCanSelect, 1, sizeof(me.bCanSelect));
  pView->SetShowHands(0);
}

void CMj::ResetTable() {
  ClearTurnState();
  bFirstHu = 0;
  nCurPlayer = 0;
  nHandState = 1;
  for (int seat = 0; seat < 4; ++seat) {
    player[seat].Reset();
    pView->InitDeskCursor(player[seat], seat);
  }
  std::memset(bStack, 2, sizeof(bStack));
  std::memset(nSeen, 0, sizeof(nSeen));
  std::memset(bHiddenDesk, 0, sizeof(bHiddenDesk));
  pView->ClearDesk();
  Redraw();
}

int32_t CMj::CountActivePlayers() const {
  int32_t n = 0;
  for (const CMjPlayer& p : player) n += p.bHu ? 0 : 1;
  return n;
}

uint8_t CMj::CanHumanAct() const {
  if (bQuePhase) return 0;
  if (nCurPlayer == 0 && bHumanCanPlay && !pBtnGuo->bVisible) return 1;
  return nHandState != 1 ? 1 : 0;
}

uint8_t CMj::CanHumanDiscard() const {
  return nHandState == 1 && nCurPlayer == 0 && bHumanCanPlay && !pBtnGuo->bVisible ? 1 : 0;
}

void CMj::ClearNetMsg() { std::memset(netMsg, 0, sizeof(netMsg)); }

// The online client is dormant: its messages are built only while an online game runs, and none
// ever does.
void CMj::SendNetAction(int action) {
  if (!bNetGame) return;
  GetTimer(TIMER_ACTION_COUNTDOWN)->Enable(false);
  ClearNetMsg();
  netMsg[0] = NET_MSG_ACTION;
  netMsg[3] = static_cast<uint8_t>(action);
  if (action == NET_ACT_GANG && nCurPlayer == 0) {
    netMsg[1] = 1;
    const tagMj choice = player[0].mjGangChoice;
    netMsg[2] = IsValidMj(choice) ? static_cast<uint8_t>(MjToIndex(choice)) : 0;
  }
  if (pMjNet) pMjNet->Send(netMsg, NET_MSG_SIZE);
}

// The discard of an online game: the server is told, and the tile leaves the hand for the desk.
void CMj::NetDiscard() {
  if (!bNetGame) return;
  CMjPlayer& p = player[0];
  if (nHandState != 1 || !bHumanCanPlay || p.nSelect < 0 || pBtnGuo->bVisible) return;
  const int n = p.HandCount();
  const int sel = p.nSelect;
  if (sel > n || sel >= 15 || !p.bCanSelect[sel]) return;
  if (sel == n && !p.bGot) return;
  p.mjPlay = sel == n ? p.mjGot : p.mjHand[sel];
  if (!IsValidMj(p.mjPlay)) return;
  ClearNetMsg();
  netMsg[0] = NET_MSG_DISCARD;
  if (nGameMode == 2) netMsg[2] = bTang;
  netMsg[3] = static_cast<uint8_t>(MjToIndex(p.mjPlay));
  if (pMjNet) pMjNet->Send(netMsg, NET_MSG_SIZE);
  bHumanCanPlay = 0;
  p.nSelect = -1;
  p.PlayChosenMj();
  pView->PutDeskTile(p, 0, p.mjPlay);
  SpeakTile(0, p.mjPlay);
  Redraw();
}

// The start button and the keep-alive of an online game: a message of its type alone.
void CMj::SendNetSignal(uint8_t type) {
  if (!bNetGame) return;
  ClearNetMsg();
  netMsg[0] = type;
  if (pMjNet) pMjNet->Send(netMsg, NET_MSG_SIZE);
}

// The answers of the online game's own buttons: ti and piaono 0, piao 1.
void CMj::SendNetChoice(uint8_t piao) {
  if (!bNetGame) return;
  GetTimer(TIMER_ACTION_COUNTDOWN)->Enable(false);
  ClearNetMsg();
  netMsg[0] = NET_MSG_ACTION;
  netMsg[3] = NET_ACT_CHOICE;
  netMsg[4] = piao;
  if (pMjNet) pMjNet->Send(netMsg, NET_MSG_SIZE);
}

void CMj::StartClaimTimer() {
  CMjTimer* t = GetTimer(TIMER_CHECK_HU);
  t->SetInterval(static_cast<uint32_t>(nSpeedDelay));
  t->Enable(true);
}
