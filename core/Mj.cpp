#include "core/Mj.h"

#include <cstdio>
#include <cstring>

#include "platform/Path.h"
#include "platform/Profile.h"
#include "platform/Url.h"
#include "platform/Sound.h"
#include "shell/Log.h"
#include "shell/Net.h"
#include "ui/DxEdit.h"
#include "ui/DxSound.h"
#include "ui/Forms.h"
#include "ui/Midi.h"

std::vector<tagDirServer> DirServers;
int32_t nDirServerCount = 0;

namespace {

// The maker's site. Only the paths and the query are fixed; the addresses stay built in so that
// nothing read from a file can choose what a click opens.
constexpr const char* kSite = "http://www.example.com";
constexpr const char* kOnlineHost = "mj.example.com";
// Nothing bounds the server count in the file; a start-up must not stall on a bad one.
constexpr int kDirServerMax = 64;

struct ButtonSpec {
  const char* picture;  // a file under the program folder, or a resource name (IDB_...)
  const char* caption;
  uint8_t visible;
  uint8_t enabled;
};

const ButtonSpec kButtons[MJ_BUTTON_COUNT] = {
    {"Graphic\\NewStyle\\peng.bmp", "", 0, 0},
    {"Graphic\\NewStyle\\gang.bmp", "", 0, 0},
    {"Graphic\\NewStyle\\hu.bmp", "", 0, 0},
    {"Graphic\\NewStyle\\guo.bmp", "", 0, 0},
    {"IDB_BUTTON", "出", 0, 1},
    {"IDB_BUTTON", "OK", 0, 1},
    {"Graphic\\MainForm\\newgame.bmp", "", 0, 1},
    {"IDB_BUTTON", "设置", 0, 1},
    {"IDB_BUTTON", "规则", 0, 1},
    {"Graphic\\MainForm\\Close.bmp", "", 0, 1},
    {"IDB_BUTTON", "缩小", 0, 1},
    {"IDB_BUTTON_QUEDING", "", 0, 1},
    {"Graphic\\chi.bmp", "", 0, 1},
    {"Graphic\\newstyle\\daoju.bmp", "", 1, 1},
    {"Graphic\\chi.bmp", "", 0, 1},
    {"Graphic\\NewStyle\\start.bmp", "", 0, 1},
    {"Graphic\\NewStyle\\MainMenu.bmp", "", 1, 1},
    {"Graphic\\NewStyle\\send.bmp", "", 0, 1},
    {"Graphic\\chi.bmp", "", 0, 1},
    {"Graphic\\chi.bmp", "", 0, 1},
    {"Graphic\\NewStyle\\btn_invite.bmp", "", 0, 0},
    {"Graphic\\MainForm\\help.bmp", "", 0, 1},
    {"Graphic\\ti.bmp", "", 0, 1},
    {"Graphic\\tang.bmp", "", 0, 1},
    {"Graphic\\piao.bmp", "", 0, 1},
    {"Graphic\\piaono.bmp", "", 0, 1},
    {"Graphic\\chi.bmp", "", 0, 1},
    {"Graphic\\NewStyle\\设置.bmp", "", 0, 1},
    {"Graphic\\NewStyle\\网站.bmp", "", 0, 1},
    {"Graphic\\NewStyle\\帮助.bmp", "", 0, 1},
    {"Graphic\\NewStyle\\离开.bmp", "", 0, 1},
    {"Graphic\\dingzhang\\wan.bmp", "", 0, 1},
    {"Graphic\\dingzhang\\tiao.bmp", "", 0, 1},
    {"Graphic\\dingzhang\\tong.bmp", "", 0, 1},
};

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

const char* const kSeatNames[4] = {"玩家", "东家", "北家", "西家"};
const char* const kDefaultName = "柯岚";

}  // namespace

CMj::CMj(pf::HWND hwnd) : hWnd(hwnd) {
  // 2. Field defaults.
  nShownCountDown = 0;
  bQuePhase = 0;
  bDingQue = 1;
  bZimoJia = 1;
  ai.bAvoidQue = bDingQue;
  hu.SetRefuseQue(bDingQue);
  nSpeedDelay = 100;

  // 3. The directory servers of the online mode.
  ReadDirConfig();

  // 4. The display.
  BuildColorTables();
  mjDraw.SetGame(this);
  Log.Trace("DirectX init.\n");
  bool displayOk = bFullScreen ? mjDraw.InitFullScreen(hwnd) : mjDraw.InitWindowed();
  if (!displayOk) return;  // the caller deletes the object without writing the settings
  bDisplayReady = 1;

  // 5.
  bDrawFrames = 1;
  bYuYin = 0;

  // 6. The sound.
  Log.Trace("Direct Sound init.\n");
  pDxSound = new CDxSound(hwnd);

  // 7. The game's timers; 8. the seats' timer ids.
  MakeTimers();
  nGangAnim = 0;
  std::memset(nGangPay, 0, sizeof(nGangPay));
  nLinkPage = 0;
  for (uint32_t seat = 0; seat < 4; ++seat) {
    player[seat].pFaceTimer->SetID(TIMER_FACE + seat);
    player[seat].pWaitTimer->SetID(TIMER_WAIT + seat);
    player[seat].pActionTimer->SetID(TIMER_ACTION + seat);
    player[seat].pActionTimer->Enable(false);
  }

  // 9. The screens.
  Log.Trace("New Form Start\n");
  const std::string dir = pf::programFolder();
  pScoreForm = new CScoreForm(dir + "Graphic\\NewStyle\\ScoreForm\\background.bmp", this);
  pWelComForm = new CWelComForm(this);
  pSetForm = new CSetForm(dir + "Graphic\\NewStyle\\OptionForm\\background.bmp", this);
  pNewGameDlg = new CNewGameDlg(dir + "Graphic\\MessageBox\\background.bmp", this);
  pInputNameDlg = new CInputNameDlg(this);
  pItemForm = new CItemForm(dir + "Graphic\\itemwin\\bgrnd.bmp", this);
  pModeForm = new CModeForm(this);
  pShowMessageForm = new CShowMessageForm(dir + "Graphic\\ShowMessage\\background.bmp", this);
  pInfoForm = new CInfoForm(dir + "Graphic\\ShowMessage\\background.bmp", this);
  Log.Trace("New Form ok.\n");

  // 10. The music object.
  pMidi = new CMidi(hwnd);
  bMusic = 0;
  Log.Trace("New Midi.\n");

  // 11. The wall.
  for (int i = 0; i < MJ_WALL_SIZE; ++i) bWall[i] = bWallCopy[i] = static_cast<uint8_t>(i);

  // 12. The seats.
  for (int seat = 0; seat < 4; ++seat) {
    player[seat].nMjCount = 0;
    player[seat].nSelect = -1;
    player[seat].bSex = (seat == 0 || seat == 2) ? 1 : 0;
  }

  // 13. The wall stacks.
  std::memset(bStack, 2, sizeof(bStack));

  // 14. Names and voices.
  for (int seat = 0; seat < 4; ++seat) {
    std::memset(player[seat].szName, 0, sizeof(player[seat].szName));
    std::strcpy(player[seat].szName, kSeatNames[seat]);
  }
  player[0].bVoice = 0;
  player[3].bVoice = 0;

  // 15. Turn and rule state.
  nCurPlayer = 0;
  bNoDraw = 0;
  bRain = 1;
  bBrood = 1;
  bSound = 1;
  nDealer = 0;
  bAnimate = 1;
  bMusic = 1;
  nChoosePhase = 0;
  nHandState = 0;
  bNetGame = 0;
  nGameMode = 1;
  bCapOn = 0;
  nCap = 5;
  nBaseStake = 1;
  bDrawSwitch1 = 1;
  bDrawSwitch2 = 0;

  // 16. The chat box of the online mode, kept hidden.
  pChatEdit = new CDxEdit(dir + "Graphic\\input.bmp");
  pChatEdit->bFocus = 1;
  pChatEdit->SetPos(256, 563);
  pChatEdit->crText = 0xFFFFFF;
  pChatEdit->bVisible = 0;

  // 17. The link labels.
  links[0].SetLink(265, 572, "奎拉网小游戏下载", std::string(kSite) + "/xiaoyouxi/?zaru");
  links[1].SetLink(465, 572, "提意见，帮助我们改进 ", std::string(kSite) + "/jianyi/?zaru");
  nLinkCount = 2;

  // 18. The table's buttons.
  MakeButtons();
  Log.Trace("New Button ok.\n");

  // 19. The settings.
  LoadSet(dir + "SET.ini");
  pDxSound->SetSoundOn(bSound);
  Log.Trace("Sound Load Ok.\n");

  // 20. The layout, which places the buttons.
  mjDraw.SetLink(&buttons);
  mjDraw.InitLayout();
  Log.Trace("CMj Ok.\n");

  // 21. The faces.
  for (uint32_t seat = 0; seat < 4; ++seat) {
    player[seat].bFace = 0;
    player[seat].pFaceTimer->SetInterval(4000 + 500 * seat);
    player[seat].pFaceTimer->Enable(true);
  }

  // 22. The start logo over the title menu.
  bLogo = 1;
  nLogoTicks = 0;
  pModeForm->Show();
  Log.Trace("CMj is ok.\n");
}

CMj::~CMj() {
  exitSettings.emplace();
  if (bDisplayReady) SaveSet(pf::programFolder() + "SET.ini");

  delete pChatEdit;
  pChatEdit = nullptr;

  for (CMjTimer*& t : pTimer) {
    delete t;
    t = nullptr;
  }
  pGangTimer = nullptr;

  // Each global is cleared before its object goes, so nothing reaches a screen being freed.
  auto drop = [](auto*& global) {
    auto* p = global;
    global = nullptr;
    delete p;
  };
  drop(pScoreForm);
  drop(pWelComForm);
  drop(pSetForm);
  drop(pNewGameDlg);
  drop(pInputNameDlg);
  drop(pItemForm);
  drop(pModeForm);
  drop(pShowMessageForm);
  drop(pInfoForm);
  drop(pDxSound);

  delete pMidi;
  pMidi = nullptr;
  // The link labels, the win checker, the buttons, the renderer and the players follow as members.
}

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

void CMj::MakeButtons() {
  const std::string dir = pf::programFolder();
  for (const ButtonSpec& b : kButtons) {
    std::string picture = b.picture;
    if (picture.rfind("IDB_", 0) != 0) picture = dir + picture;
    buttons.Add(picture, b.caption);
  }
  for (int i = 0; i < MJ_BUTTON_COUNT; ++i) {
    CBitButton* b = buttons.GetButton(i);
    b->bVisible = kButtons[i].visible;
    b->bEnabled = kButtons[i].enabled;
  }
  pBtnHu = buttons.GetButton(BTN_HU);
  pBtnGang = buttons.GetButton(BTN_GANG);
  pBtnPeng = buttons.GetButton(BTN_PENG);
  pBtnGuo = buttons.GetButton(BTN_GUO);
  pBtnPlay = buttons.GetButton(BTN_PLAY);
}

CMjTimer* CMj::GetTimer(uint32_t id) const {
  for (int i = 0; i < MJ_TIMER_COUNT; ++i)
    if (kTimers[i].id == id) return pTimer[i];
  return nullptr;
}

void CMj::Redraw() {
  // Simulations and rule tests play thousands of hands without looking at a single frame.
  if (!bDisplayReady || !bDrawFrames) return;
  mjDraw.Paint(this, bStack);
}

// The maker's pages: a fixed path on the built-in site, in the desktop's browser.
void CMj::OpenWebPage(const char* path) { pf::openUrl(std::string(kSite) + (path ? path : "")); }

void CMj::SetPlayerName(const char* name) {
  size_t len = name ? std::strlen(name) : 0;
  const char* use = (len == 0 || len > 20) ? kDefaultName : name;
  // The field holds 20 bytes of name and the terminating zero.
  std::memset(player[0].szName, 0, sizeof(player[0].szName));
  std::memcpy(player[0].szName, use, std::strlen(use) + 1);
}

void CMj::SwitchScreenMode() { mjDraw.SwitchScreenMode(); }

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
  if (pDxSound) pDxSound->StopTinyGameWave();
}

void CMj::ShowAllHands(uint8_t on) {
  mjDraw.SetShowHands(on);
  Redraw();
}

void CMj::ShowClaimButtons(uint8_t on) {
  for (int i = BTN_PENG; i <= BTN_GUO; ++i) buttons.GetButton(i)->bVisible = on;
  if (nGameMode == 4) buttons.GetButton(22)->bVisible = on;
  if (nGameMode == 2) buttons.GetButton(23)->bVisible = on;
}

void CMj::ResetTable() {
  ShowClaimButtons(0);
  GetTimer(TIMER_STEP)->Enable(false);
  bHumanPlayed = 0;
  bFirstHu = 0;
  nCurPlayer = 0;
  nChoosePhase = 0;
  buttons.GetButton(BTN_EXCHANGE_OK)->bVisible = 0;
  bNoDraw = 0;
  nHandState = 1;
  for (CBitButton* b : {pBtnHu, pBtnGang, pBtnPeng, pBtnGuo}) b->bEnabled = 0;
  for (int seat = 0; seat < 4; ++seat) {
    player[seat].Reset();
    mjDraw.InitDeskCursor(player[seat], seat);
  }
  std::memset(bStack, 2, sizeof(bStack));
  std::memset(nSeen, 0, sizeof(nSeen));
  std::memset(bHiddenDesk, 0, sizeof(bHiddenDesk));
  mjDraw.ClearDesk();
  mjDraw.SetShowHands(0);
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
  SendPacket(pClientInfo, netMsg, NET_MSG_SIZE);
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
  SendPacket(pClientInfo, netMsg, NET_MSG_SIZE);
  bHumanCanPlay = 0;
  p.nSelect = -1;
  p.PlayChosenMj();
  mjDraw.PutDeskTile(p, 0, p.mjPlay);
  SpeakTile(0, p.mjPlay);
  Redraw();
}

// The start button and the keep-alive of an online game: a message of its type alone.
void CMj::SendNetSignal(uint8_t type) {
  if (!bNetGame) return;
  ClearNetMsg();
  netMsg[0] = type;
  SendPacket(pClientInfo, netMsg, NET_MSG_SIZE);
}

// The answers of the online game's own buttons: ti and piaono 0, piao 1.
void CMj::SendNetChoice(uint8_t piao) {
  if (!bNetGame) return;
  GetTimer(TIMER_ACTION_COUNTDOWN)->Enable(false);
  ClearNetMsg();
  netMsg[0] = NET_MSG_ACTION;
  netMsg[3] = NET_ACT_CHOICE;
  netMsg[4] = piao;
  SendPacket(pClientInfo, netMsg, NET_MSG_SIZE);
}

void CMj::StartClaimTimer() {
  CMjTimer* t = GetTimer(TIMER_CHECK_HU);
  t->SetInterval(static_cast<uint32_t>(nSpeedDelay));
  t->Enable(true);
}
