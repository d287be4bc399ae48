#include <cstring>
#include <string>

#include "core/Mj.h"
#include "graphics/DDraw.h"
#include "display/MjDraw.h"
#include "platform/Path.h"
#include "log/Log.h"
#include "ui/BitButton.h"
#include "ui/DxLinkLabel.h"

// The game object's start-up and end: it builds the renderer, the table's buttons and the link
// labels it holds, and has the installed screens build theirs.

namespace {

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

const char* const kSeatNames[4] = {"玩家", "东家", "北家", "西家"};

}  // namespace

CMj::CMj(pf::HWND hwnd)
    : mjDraw(std::make_unique<CMjDraw>()),
      buttons(std::make_unique<CBitButtonArray>()),
      links(std::make_unique<CDxLinkLabel[]>(MJ_LINK_MAX)),
      hWnd(hwnd) {
  pView = mjDraw.get();
  for (int i = 0; i < MJ_LINK_MAX; ++i) pLinkFlags[i] = &links[i];

  // Defaults, which SET.ini may change below; both win checkers follow the void-suit rule.
  nShownCountDown = 0;
  bQuePhase = 0;
  bDingQue = 1;
  bZimoJia = 1;
  ai.bAvoidQue = bDingQue;
  hu.SetRefuseQue(bDingQue);
  nSpeedDelay = 100;

  // The online mode's directory servers, from Dirconfig.ini.
  ReadDirConfig();

  // The display: without it there is no game, so construction stops here and SET.ini keeps what
  // it holds.
  BuildColorTables();
  mjDraw->SetGame(this);
  Log.Trace("DirectX init.\n");
  bool displayOk = bFullScreen ? mjDraw->InitFullScreen(hwnd) : mjDraw->InitWindowed();
  if (!displayOk) return;  // the caller deletes the object without writing the settings
  bDisplayReady = 1;

  // Frames are drawn from here on. The spoken tiles start off, until SET.ini or the settings
  // switch them on.
  bDrawFrames = 1;
  bYuYin = 0;

  // The sound, before the settings below tell it whether to play.
  Log.Trace("Direct Sound init.\n");
  if (pMjScreens) pMjScreens->MakeSound(hwnd);

  // The game's timers; then each seat's own timers take their ids, the action timer stopped.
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

  // The screens, made once for the object's life. No music object: the game plays none, and the
  // music flag is settled with the rule state below.
  if (pMjScreens) pMjScreens->MakeScreens(*this);
  const std::string dir = pf::programFolder();
  bMusic = 0;

  // The wall in order, and the copy the first shuffle starts from.
  for (int i = 0; i < MJ_WALL_SIZE; ++i) bWall[i] = bWallCopy[i] = static_cast<uint8_t>(i);

  // Empty hands with nothing selected; seats 0 and 2 speak with the male voices.
  for (int seat = 0; seat < 4; ++seat) {
    player[seat].nMjCount = 0;
    player[seat].nSelect = -1;
    player[seat].bSex = (seat == 0 || seat == 2) ? 1 : 0;
  }

  // Every wall stack two tiles high.
  std::memset(bStack, 2, sizeof(bStack));

  // The seats' names until the player chooses others; seats 0 and 3 speak from the second voice
  // bank of their sex.
  for (int seat = 0; seat < 4; ++seat) {
    std::memset(player[seat].szName, 0, sizeof(player[seat].szName));
    std::strcpy(player[seat].szName, kSeatNames[seat]);
  }
  player[0].bVoice = 0;
  player[3].bVoice = 0;

  // Turn and rule state before the settings are read, so that a missing SET.ini leaves these.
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

  // The online mode's chat box, hidden: nothing switches that mode on.
  if (pMjScreens) pMjScreens->MakeChatBox(*this);

  // The two link labels at the foot of the window.
  links[0].SetLink(265, 572, "奎拉网小游戏下载", std::string(kMjSite) + "/xiaoyouxi/?zaru");
  links[1].SetLink(465, 572, "提意见，帮助我们改进 ", std::string(kMjSite) + "/jianyi/?zaru");
  nLinkCount = 2;

  // The table's buttons, before the layout that places them.
  MakeButtons();
  Log.Trace("New Button ok.\n");

  // The settings over the defaults above; the sound object is told the sound switch.
  LoadSet(dir + "SET.ini");
  if (pMjSound) pMjSound->SetSoundOn(bSound);
  Log.Trace("Sound Load Ok.\n");

  // The layout, which places the buttons made above.
  mjDraw->SetLink(buttons.get());
  mjDraw->InitLayout();
  Log.Trace("CMj Ok.\n");

  // Each seat's face changes on a timer of its own, staggered so they do not change together.
  for (uint32_t seat = 0; seat < 4; ++seat) {
    player[seat].bFace = 0;
    player[seat].pFaceTimer->SetInterval(4000 + 500 * seat);
    player[seat].pFaceTimer->Enable(true);
  }

  // The start logo, then the title menu under it. While the logo shows, the mouse is ignored.
  bLogo = 1;
  nLogoTicks = 0;
  if (pMjScreens) pMjScreens->ShowModeForm();
  Log.Trace("CMj is ok.\n");
}

CMj::~CMj() {
  exitSettings.emplace(SettingsNotSaved);
  if (bDisplayReady) SaveSet(pf::programFolder() + "SET.ini");

  for (CMjTimer*& t : pTimer) {
    delete t;
    t = nullptr;
  }
  pGangTimer = nullptr;

  // The chat box, the screens, the sound object and the music object.
  if (pMjScreens) pMjScreens->FreeAll(*this);
  // The link labels, the win checker, the buttons, the renderer and the players follow as members.
}

void CMj::MakeButtons() {
  const std::string dir = pf::programFolder();
  for (const ButtonSpec& b : kButtons) {
    std::string picture = b.picture;
    if (picture.rfind("IDB_", 0) != 0) picture = dir + picture;
    buttons->Add(picture, b.caption);
  }
  for (int i = 0; i < MJ_BUTTON_COUNT; ++i) {
    CBitButton* b = buttons->GetButton(i);
    b->bVisible = kButtons[i].visible;
    b->bEnabled = kButtons[i].enabled;
    pButtonFlags[i] = b;
  }
  pBtnHu = buttons->GetButton(BTN_HU);
  pBtnGang = buttons->GetButton(BTN_GANG);
  pBtnPeng = buttons->GetButton(BTN_PENG);
  pBtnGuo = buttons->GetButton(BTN_GUO);
  pBtnPlay = buttons->GetButton(BTN_PLAY);
}
