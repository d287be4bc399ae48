#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Hu.h"
#include "core/MjAi.h"
#include "core/MjIds.h"
#include "core/MjNetMsg.h"
#include "core/MjPlayer.h"
#include "core/MjPorts.h"
#include "core/MjTimer.h"
#include "core/Tiles.h"
#include "platform/Profile.h"
#include "platform/Window.h"

class CBitButtonArray;
class CDxEdit;
class CDxLinkLabel;
class CMjDraw;
class CMidi;

// A directory server of the online mode, from Dirconfig.ini.
struct tagDirServer {
  char szHost[51];
  char szName[51];
  int32_t nPort;
};
extern std::vector<tagDirServer> DirServers;
extern int32_t nDirServerCount;

// Button numbers of the table.
enum {
  BTN_PENG = 0,
  BTN_GANG = 1,
  BTN_HU = 2,
  BTN_GUO = 3,
  BTN_PLAY = 4,
  BTN_EXCHANGE_OK = 11,
  BTN_ITEM = 13,
  BTN_MAINMENU = 16,
  BTN_SETTINGS = 27,
  BTN_LEAVE = 30,
  BTN_QUE_WAN = 31,
  MJ_BUTTON_COUNT = 34,
};

// The maker's site. Only the paths and the query are fixed; the address stays built in so that
// nothing read from a file can choose what a click opens.
inline constexpr const char* kMjSite = "http://www.example.com";

constexpr int MJ_TIMER_COUNT = 16;
constexpr int MJ_LINK_MAX = 10;

// The game: one object, built at start-up with the main window and deleted when the window goes.
// It owns the players, the renderer, the buttons, the win checker, the link labels, the sound,
// the timers and the screens, and holds the wall, the turn state and the rules.
class CMj {
 public:
  explicit CMj(pf::HWND hwnd);
  ~CMj();
  CMj(const CMj&) = delete;
  CMj& operator=(const CMj&) = delete;

  // False when the display could not be set up: the object is then only fit to be deleted.
  bool IsReady() const { return bDisplayReady != 0; }
  // The main window, on which the display shows its frames.
  pf::HWND GetWindow() const { return hWnd; }

  void Redraw();
  // Draws again when only `part` of the frame can have changed.
  void Redraw(const RECT& part);

  // Rules and options.
  void SetBrood(uint8_t on) { bBrood = on; }
  void SetRain(uint8_t on) { bRain = on; }
  void SetSound(uint8_t on) { bSound = on; }
  void SetAnimate(uint8_t on) { bAnimate = on; }
  uint8_t GetBrood() const { return bBrood; }
  uint8_t GetRain() const { return bRain; }
  uint8_t GetAnimate() const { return bAnimate; }
  void SetPlayerName(const char* name);
  void SwitchScreenMode();
  int32_t GetCountDown() const;
  void PlayWave(const char* path, void* module, uint32_t flags);
  void SetMusicOn() { bMusic = 1; }
  uint8_t IsMusicOn() const { return bMusic; }
  void StopMusic();
  CMjPlayer* GetPlayer(int seat) { return seat >= 0 && seat < 4 ? &player[seat] : nullptr; }
  int32_t GetCurrentPlayer() const { return nCurPlayer; }
  void ShowAllHands(uint8_t on);
  void ShowClaimButtons(uint8_t on);
  void ResetTable();
  uint8_t IsNetGame() const { return bNetGame; }
  void OnHandDone() {}
  void OnGameLoaded() {}
  int32_t CountActivePlayers() const;
  uint8_t CanHumanAct() const;
  uint8_t CanHumanDiscard() const;
  void ClearNetMsg();
  void SendNetAction(int action);
  void NetDiscard();
  void SendNetSignal(uint8_t type);
  void SendNetChoice(uint8_t piao);

  // Timers.
  void SetTimerMode(uint8_t mode);
  void OnTimer(uint32_t id);
  CMjTimer* GetTimer(uint32_t id) const;
  // Arms TIMER_CHECK_HU with the speed delay in force, so a change of speed counts from the next
  // discard.
  void StartClaimTimer();

  // Input (client coordinates of the 800x600 screen).
  uint8_t OnMouseDown(int x, int y, uint8_t right, int flag);
  void OnMouseMove(int x, int y);
  void OnLButtonUp(int x, int y);
  void OnKeyDown(uint16_t& key);
  void OnKeyUp(uint16_t& key);
  void OnChar(uint8_t ch);

  // The steps that the timers and the input call: the hand flow, the claims, the items, the
  // settings and the saves.
  void DealStep();              // the deal
  void DiceStep();              // the dice
  void DiscardStep();           // the turn: a discard reaches the desk
  void TakeFromWall();          // the deal: one tile off the wall
  void AiAction();              // the turn: a computer seat acts
  void CheckHuAfterDiscard();   // the claims on a discard
  void DoPeng();                // the claims: a computer seat's pung
  void HumanDiscard();          // the turn: the human discards the selected tile
  void OnPass(int seat);        // the claims: a pass
  void OnGangButton();          // the kongs: the human's kong button
  void LoadSet(const std::string& path);   // the settings file
  void SaveSet(const std::string& path);   // the settings file
  // The report of every batch of settings writes: a settings file that could not be written goes
  // to the error log, once, with the reason (and so does one whose folder could not be synced).
  static void SettingsNotSaved(const std::string& file, const std::string& reason, bool replaced);
  void ClaimPeng(int seat);                // the claims
  void OnHuButton(int seat);               // the turn and the claims
  void SaveGame();                         // the save files
  void OnQueButton(int suit);              // the deal: the human's void suit
  void ConfirmExchange();                  // the items: the 换牌 exchange
  void MarkExchangeTile(int x, int y);     // the items: marking a tile for 换牌
  void HoverChanged();                     // the table input: the raised tile, the kong choice
  void ReplayHover();                      // the table input: the hover at the pointer, anew
  void OpenWebPage(const char* path);      // the maker's pages

  // Saves: true when the game was written to the file; false when refused or failed (the
  // message overlay says which, and the old file stays).
  uint8_t SaveGameFile(const std::string& path);
  // True when the file was loaded and play resumes. A file that is not a whole, sound save is
  // refused with a message and nothing in the game changes.
  uint8_t LoadGame(const std::string& path);

  // The items of seat 0.
  void UseExchangeItem();
  void UseShowItem();
  void UseHideItem();
  void EndExchange();                // leaves the tile choice of 换牌, its marks cleared
  // Clears what a turn or a hand leaves behind: every way into a new hand or a loaded game starts
  // from it.
  void ClearTurnState();

  // A hand: the deal, the turns, the claims, the kongs and the payments.
  void NewGame();
  void NewHand();
  void Shuffle();
  void LayOutHands();  // the shuffled wall's tiles into the hands, as the deal will show them taken
  void GiveMj(uint8_t noDraw);
  int32_t NextPlayer();
  uint8_t CheckClaims(int seat);
  void DoGang(int seat);
  void DoHumanGang(int seat, tagMj mj);
  void PayChips(int receiver, int32_t multiplier, uint8_t fromAll, int payer, int kind);
  void SettleHand();
  static int32_t GetMultiplier(int fan);
  // Whether the seat wins with its hand and one more tile (its fan in fan).
  bool CanWinWith(int seat, tagMj mj, int* fan);

 private:
  void TakeDrawnTile(int seat);
  void TurnAfterDraw(int seat);
  void RestrictToQue();
  void Discard(int seat);
  void EndHand(bool wallEmpty);
  void AiZiMo(int seat, int fan);
  void PayZiMo(int seat, int fan);
  void HumanWinOnDiscard();
  bool DeclinesWin(int seat, int fan);
  void AiWinOnDiscard(int seat, int discarder, int fan);
  void AiWinShort(int seat, int discarder, int fan);
  void FlyClaimedTile(int from, int to, tagMj mj);
  void ShowAction(int seat, uint8_t action);
  void BeginGang(int seat, tagMj mj, int seen, int from);
  void EndGang(int seat);
  bool DoExposedGang(int seat);
  void MakeHumanGang();
  void FlyChips(int from, int to);
  void MoveCoins(int from, int to, int32_t amount);
  void ReturnGangIncome(int seat, bool onlyWinners);
  void SoundEffect(int slot);
  void SpeakTile(int seat, tagMj mj);
  void SpeakAction(int seat, int slot);
  static int CapFan(int fan) { return fan > 4 ? 4 : fan; }

  // Opened by the destructor: every SET.ini key written on the way out, the renderer's included
  // (a member, destroyed after the destructor's body), goes to the disk in one replacement when
  // this closes. Declared before the members that write, so it closes after them.
  std::optional<pf::Profile::Batch> exitSettings;

 public:

  // Fields, in the order the game keeps them.
  CMjPlayer player[4];
  std::unique_ptr<CMjDraw> mjDraw;
  IMjView* pView = nullptr;  // the rules reach the renderer through this
  uint8_t bWall[MJ_WALL_SIZE];
  uint8_t bWallCopy[MJ_WALL_SIZE];
  uint8_t bStack[54];
  int32_t nLastStack = 0;
  std::unique_ptr<CBitButtonArray> buttons;
  MjButtonFlags* pButtonFlags[MJ_BUTTON_COUNT] = {};  // the rules switch each button through these
  MjButtonFlags* pBtnHu = nullptr;
  MjButtonFlags* pBtnGang = nullptr;
  MjButtonFlags* pBtnPeng = nullptr;
  MjButtonFlags* pBtnGuo = nullptr;
  MjButtonFlags* pBtnPlay = nullptr;
  tagMj mjLastPlay{0, 0};
  int32_t nCurPlayer = 0;
  int32_t nDealer = 0;
  int32_t nDrawIndex = -1;
  int32_t nWallStart = 0;
  uint8_t bHumanCanPlay = 0;
  uint8_t bHumanPlayed = 0;
  uint8_t bBrood = 1;
  uint8_t bRain = 1;
  uint8_t bSound = 1;
  uint8_t bNoDraw = 0;
  tagMj mjDrawn{0, 0};
  uint8_t bAnimate = 1;
  uint8_t bWonOnDiscard = 0;
  int32_t nDiscardWinner = 0;
  int32_t nDiscarder = 0;
  int32_t nDie1 = 1, nDie2 = 1;
  uint8_t bFirstHu = 0;
  int32_t nDealingSeat = 0;
  uint32_t nSeen[3][10] = {};
  uint8_t nTimerMode = 0;
  CMjTimer* pTimer[MJ_TIMER_COUNT] = {};
  int32_t nCountDown = 0;
  int32_t nPengSeat = 0;
  int32_t nLinkPage = 0;
  int32_t nMouseX = 0, nMouseY = 0;
  uint8_t bDrawFrames = 1;  // 0: Redraw composes and presents nothing (simulations, rule tests)
  CMidi* pMidi = nullptr;
  uint8_t bMusic = 1;
  uint8_t bRobDone = 0, bRobPending = 0;
  CMjAi ai;  // the computer player of seats 1 to 3
  CHu hu;
  int32_t nHandDealer = 0;
  uint8_t bHiddenDesk[20][20] = {};
  uint8_t nChoosePhase = 0;
  uint8_t nHandState = 0;
  uint8_t bBlink = 0;
  CDxEdit* pChatEdit = nullptr;
  std::unique_ptr<CDxLinkLabel[]> links;  // MJ_LINK_MAX of them
  MjLinkFlags* pLinkFlags[MJ_LINK_MAX] = {};
  int32_t nLinkCount = 0;
  uint8_t bDrawSwitch1 = 1, bDrawSwitch2 = 0;
  int32_t nGameMode = 1;
  uint8_t bYuYin = 0;
  uint8_t bCapOn = 0;
  int32_t nCap = 5;
  int32_t nBaseStake = 1;
  int32_t nShownCountDown = 0;
  int32_t nSpeedDelay = 100;
  int32_t nCaretPhase = 0;
  CMjTimer* pGangTimer = nullptr;
  int32_t nGangAnim = 0;         // ticks of the kong payment shown
  int32_t nGangPay[4] = {};      // the payment shown
  uint8_t bZimoJia = 1;
  uint8_t bDingQue = 1;
  uint8_t bQuePhase = 0;
  uint8_t bHuOffered = 0;  // 胡 was offered to the human on the tile in question
  uint8_t netMsg[129] = {};
  uint8_t bNetGame = 0;
  uint8_t bTang = 0;  // 躺 declared with the tang button (online game mode 2)
  uint8_t bLogo = 1;
  int32_t nLogoTicks = 0;

 private:
  void ReadDirConfig();
  void MakeTimers();
  void MakeButtons();
  void StepFace(int seat);
  void StepMenu();

  pf::HWND hWnd;
  uint8_t bDisplayReady = 0;
};

// The game object: null until start-up makes it and again once the window is gone.
extern CMj* pMj;
// The help flag of SET.ini [Window] Help.
extern uint8_t bHelp;
