// The online mode inside the whole game on the headless backend: the messages its buttons, timers
// and discards send, and the log-in, room and room-settings screens driven through the queue.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/Mj.h"
#include "platform/headless/Headless.h"
#include "platform/MessageBox.h"
#include "platform/MessageQueue.h"
#include "platform/Profile.h"
#include "net/Net.h"
#include "shell/WndProc.h"
#include "support/HeadlessGame.h"
#include "ui/DxEdit.h"
#include "ui/Forms.h"
#include "ui/LoginForm.h"
#include "ui/NetRoomForm.h"

namespace {


// Keeps every byte the game sends.
class WireSocket : public pf::ClientSocket {
 public:
  // Takes every byte and reports the whole length sent. Each send therefore succeeds at once,
  // which is why the first test can expect pClientInfo->sendbufnum to be 0 at the end.
  int send(const void* data, int length) override {
    const auto* p = static_cast<const uint8_t*>(data);
    wire.insert(wire.end(), p, p + length);
    return length;
  }
  // The bytes in the order they were sent. Each case clears it, so a comparison sees only that
  // case's messages.
  std::vector<uint8_t> wire;
};

// The fixture is the game itself, so tests reach mj(), backend, window and dir directly. Each test
// gets a fresh game object and program folder.
class OnlineTest : public ::testing::Test, public mjtest::HeadlessGame {
 protected:
  // Clears the message boxes left from start-up, so a test counts only the boxes its own steps
  // raise.
  OnlineTest() {
    Start();
    pf::clearRecordedMessageBoxes();
  }
  // The forms live in globals that tests fill with new. Deleting them and setting them back to
  // null leaves the next test with none up.
  ~OnlineTest() override {
    delete pLoginForm;
    pLoginForm = nullptr;
    delete pNetRoomForm;
    pNetRoomForm = nullptr;
    delete pRoomSetForm;
    pRoomSetForm = nullptr;
    delete pMainForm;
    pMainForm = nullptr;
    NetDeleteClient();
  }

  // A connection whose socket keeps what is sent.
  WireSocket& Connect() {
    // The socket's owner is pClientInfo. The returned reference is good only while pClientInfo
    // holds it, which is through the test body.
    pClientInfo = new ClientInfo();
    auto s = std::make_unique<WireSocket>();
    WireSocket& w = *s;
    pClientInfo->socket = std::move(s);
    return w;
  }
  // A click on table button i, shown and enabled alone in an empty part of the table.
  void Press(int i) {
    // Saves the button's place and flags, forces it shown and enabled, and clicks the centre of
    // its frame. For example, a frame 60 wide and 30 high at (360, 250) is clicked at (390, 265).
    // After the 20 ms run has delivered the click, everything is put back, so the next case meets
    // the button as the table left it.
    CBitButton& b = *mj().buttons->GetButton(i);
    const int x = b.nX, y = b.nY;
    const uint8_t v = b.bVisible, e = b.bEnabled;
    b.bVisible = b.bEnabled = 1;
    b.SetPos(360, 250);
    backend.click(360 + b.FrameWidth() / 2, 250 + b.Height() / 2);
    backend.runFor(20);
    b.SetPos(x, y);
    b.bVisible = v;
    b.bEnabled = e;
  }
  // Sends the bytes as typed characters, then runs 20 ms so the queue delivers them to whichever
  // box has focus.
  void Type(const std::string& bytes) {
    backend.chars(bytes);
    backend.runFor(20);
  }
  // A press and a release, then a run that lets the key's message be handled.
  void Key(uint32_t vk) {
    backend.keyDown(vk);
    backend.keyUp(vk);
    backend.runFor(20);
  }
  // Seat 0 on its own turn holding 1-9 wan, 1-4 tiao and a drawn 5 tong.
  void HumanTurn() {
    // The ranks run from i + 1 for i below 9, so wan 1 to 9. After that they run from i - 8, so i
    // = 9 to 12 give tiao 1 to 4. Every slot is selectable, and the hidden pass button means no
    // claim is being offered.
    CMjPlayer& me = *mj().GetPlayer(0);
    me.Reset();
    for (int i = 0; i < 13; ++i) me.mjHand[i] = tagMj{static_cast<int8_t>(i < 9 ? i + 1 : i - 8), static_cast<int8_t>(i < 9 ? 0 : 1)};
    me.nMjCount = 13;
    me.bGot = 1;
    me.mjGot = tagMj{5, 2};
    for (uint8_t& s : me.bCanSelect) s = 1;
    mj().nHandState = 1;
    mj().nCurPlayer = 0;
    mj().bHumanCanPlay = 1;
    mj().pBtnGuo->bVisible = 0;
  }

};

// The whole fixed-size message, zero-filled past its head. A comparison with it therefore also
// fails on any stray byte after the head.
std::vector<uint8_t> Msg(std::initializer_list<uint8_t> head) {
  std::vector<uint8_t> m(NET_MSG_SIZE, 0);
  std::copy(head.begin(), head.end(), m.begin());
  return m;
}

TEST_F(OnlineTest, EachActionSendsItsWholeMessage) {
  ASSERT_TRUE(mj().IsReady());
  WireSocket& wire = Connect();
  // Without this flag the actions send nothing, as the dormant-game test shows.
  mj().bNetGame = 1;
  struct Case {
    const char* name;
    std::function<void()> act;
    std::vector<uint8_t> bytes;
  };
  // With seat 2 on turn, each claim button sends its action on another's discard: the second and
  // third bytes are 0, and the last byte is the action.
  const Case cases[] = {
      {"pass button", [&] { mj().nCurPlayer = 2; Press(BTN_GUO); }, Msg({1, 0, 0, 0})},
      {"pung button", [&] { mj().nCurPlayer = 2; Press(BTN_PENG); }, Msg({1, 0, 0, 2})},
      {"kong on a discard", [&] { mj().nCurPlayer = 2; Press(BTN_GANG); }, Msg({1, 0, 0, 3})},
      {"kong from the hand: its tile",
       [&] {
         // On seat 0's own turn the kong is from the hand, so the message carries the chosen tile
         // as suit × 36 + rank − 1. Here that is 2 × 36 + 3 − 1 = 74.
         mj().nCurPlayer = 0;
         mj().GetPlayer(0)->mjGangChoice = tagMj{3, 2};
         Press(BTN_GANG);
       },
       Msg({1, 1, 2 * 36 + 3 - 1, 3})},
      {"win button", [&] { mj().nCurPlayer = 2; Press(BTN_HU); }, Msg({1, 0, 0, 4})},
      {"ti", [&] { Press(22); }, Msg({1, 0, 0, 5, 0})},
      {"piao", [&] { Press(24); }, Msg({1, 0, 0, 5, 1})},
      {"piaono", [&] { Press(25); }, Msg({1, 0, 0, 5, 0})},
      {"start", [&] { Press(15); }, Msg({103})},
      {"keep-alive timer", [&] { window.send(pf::WM_TIMER, TIMER_KEEPALIVE); }, Msg({104})},
      {"claim countdown runs out",
       [&] {
         // A countdown of 1 runs out on this tick. The message is the same pass that the pass
         // button sends.
         mj().nCountDown = 1;
         mj().GetTimer(TIMER_ACTION_COUNTDOWN)->Enable(true);
         window.send(pf::WM_TIMER, TIMER_ACTION_COUNTDOWN);
       },
       Msg({1, 0, 0, 0})},
      {"right click discards the drawn tile",
       [&] {
         // The right click discards the drawn 5 tong {5, 2}, sent as 2 × 36 + 5 − 1 = 76.
         HumanTurn();
         backend.mouseDown(400, 300, true);
         backend.runFor(20);
       },
       Msg({2, 0, 0, 2 * 36 + 5 - 1})},
      {"discard after tang in mode 2",
       [&] {
         // Here the third byte is 1 and the fourth is the selected index 0, where a plain discard
         // sends 0 and the tile. The mode is set back to 1 afterwards.
         HumanTurn();
         mj().nGameMode = 2;
         Press(23);
         mj().GetPlayer(0)->nSelect = 0;
         mj().NetDiscard();
         mj().nGameMode = 1;
       },
       Msg({2, 0, 1, 0})},
  };
  // Each case runs on the game as the cases before it left it. The order therefore matters: the
  // last case's HumanTurn, for example, resets seat 0.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    wire.wire.clear();
    k.act();
    EXPECT_EQ(wire.wire, k.bytes);
  }
  EXPECT_EQ(pClientInfo->sendbufnum, 0);
}

// Index 4 holds the 5 wan, and its code is 0 × 36 + 5 − 1 = 4, the last byte expected. Once
// bHumanCanPlay has dropped to 0, a second call on the same turn sends nothing.
TEST_F(OnlineTest, TheNetDiscardTakesTheTileToTheDeskAndEndsTheTurn) {
  WireSocket& wire = Connect();
  mj().bNetGame = 1;
  HumanTurn();
  CMjPlayer& me = *mj().GetPlayer(0);
  me.nSelect = 4;  // the 5 wan
  mj().NetDiscard();
  EXPECT_EQ(wire.wire, Msg({2, 0, 0, 4}));
  EXPECT_EQ(mj().bHumanCanPlay, 0);
  EXPECT_FALSE(me.HasMj(tagMj{5, 0})) << "the tile left the hand";
  wire.wire.clear();
  mj().NetDiscard();
  EXPECT_TRUE(wire.wire.empty()) << "no second discard on the same turn";
}

// Every sending path is called with bNetGame at its default of 0. No bytes leave, and the hand
// still holds 13 tiles, so the discard did not take the tile either.
TEST_F(OnlineTest, TheDormantGameSendsNothing) {
  WireSocket& wire = Connect();
  ASSERT_EQ(mj().bNetGame, 0);
  window.send(pf::WM_TIMER, TIMER_KEEPALIVE);
  mj().SendNetAction(NET_ACT_HU);
  mj().SendNetSignal(NET_MSG_START);
  mj().SendNetChoice(1);
  HumanTurn();
  mj().GetPlayer(0)->nSelect = 0;
  mj().NetDiscard();
  EXPECT_TRUE(wire.wire.empty());
  EXPECT_EQ(mj().GetPlayer(0)->HandCount(), 13);
}

// The cases fix the limits: a 3-character entry is refused as too short, while 13 characters is
// refused as too long and 12 passes. The fourth case keeps its 12-character account so that only
// the password can be the fault.
TEST_F(OnlineTest, LoginRefusesShortAndLongEntriesWithAWarning) {
  pLoginForm = new CLoginForm(pMj);
  pLoginForm->Show();
  ASSERT_EQ(nCurrentScene, SCENE_LOGIN);
  struct Case {
    std::string account, password, warning;
  };
  const Case cases[] = {
      {"abc", "secret", "请输入至少4位的帐号"},
      {"abcdefghijklm", "secret", "请输入少于12位的帐号"},
      {"abcd", "abc", "请输入至少4位的密码"},
      {"abcdefghijkl", "abcdefghijklm", "请输入少于12位的密码"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.account + " / " + k.password);
    pf::clearRecordedMessageBoxes();
    pLoginForm->pAccount->SetText("");
    pLoginForm->pPassword->SetText("");
    pLoginForm->pAccount->bFocus = 1;
    pLoginForm->pPassword->bFocus = 0;
    Type(k.account);
    Key(pf::VK_TAB);
    // Tab must move focus to the password box; otherwise the password would be typed into the
    // account box.
    EXPECT_EQ(pLoginForm->pPassword->bFocus, 1);
    Type(k.password);
    Key(pf::VK_RETURN);
    ASSERT_EQ(pf::recordedMessageBoxes().size(), 1u);
    EXPECT_EQ(pf::recordedMessageBoxes()[0].text, k.warning);
    EXPECT_EQ(pf::recordedMessageBoxes()[0].caption, "Warning");
    // A refused entry raises exactly one warning box and never creates a connection.
    EXPECT_EQ(pClientInfo, nullptr) << "nothing connects";
  }
  // This is the fourth case's account, which shows that the password's keys did not reach it.
  EXPECT_EQ(pLoginForm->pAccount->GetText(), "abcdefghijkl") << "each box took only its own keys";
}

TEST_F(OnlineTest, LoginConnectsToTheConfiguredHostAndKeepsOnlyTheAccount) {
  // The host is written into the program folder before the form is made.
  dir.write("Network.cfg", "[loginserver]\r\nip=127.0.0.1\r\n");
  pLoginForm = new CLoginForm(pMj);
  pLoginForm->Show();
  Type("tester");
  Key(pf::VK_TAB);
  Type("pass1234");
  Key(pf::VK_RETURN);
  EXPECT_TRUE(pf::recordedMessageBoxes().empty());
  ASSERT_NE(pClientInfo, nullptr);
  // Nothing listens at 127.0.0.1:1982, so the attempt may already have been refused; a host not
  // found would mean the configured address was not the one used.
  EXPECT_TRUE(pClientInfo->socket->active() || pClientInfo->socket->lastError() == pf::kWsaEConnRefused)
      << pClientInfo->socket->lastError();
  // Type 0 here is the direct connection; the proxy test expects 1.
  EXPECT_EQ(pClientInfo->proxy.wProxyType, 0);
  EXPECT_EQ(pLoginForm->strStatus, "正在连接到游戏服务器...");
  // All four of the form's buttons are disabled while the attempt is under way.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(pLoginForm->buttons.GetButton(i)->bEnabled, 0);
  const std::string cfg = dir.read("Network.cfg");
  // The account is stored under loginserver/name in the same file.
  EXPECT_EQ(pf::Profile::find(cfg, "loginserver", "name").value_or(""), "tester");
  EXPECT_EQ(cfg.find("pass1234"), std::string::npos) << "the password is never stored";
  pClientInfo->socket->close();
}

TEST_F(OnlineTest, LoginThroughAProxyTargetsTheChosenServer) {
  // One directory server, picked by nServer 0. The target port 4000 is expected in network byte
  // order.
  DirServers.assign(1, tagDirServer{"127.0.0.1", "test", 4000});
  pLoginForm = new CLoginForm(pMj);
  pLoginForm->bUseProxy = 1;
  pLoginForm->bSocks5 = 0;
  pLoginForm->bProxyAuth = 1;
  pLoginForm->strProxyHost = "127.0.0.1";
  pLoginForm->strProxyUser = "u";
  pLoginForm->strProxyPassword = "p";
  pLoginForm->nServer = 0;
  pLoginForm->Show();
  Type("tester");
  Key(pf::VK_TAB);
  Type("pass1234");
  Key(pf::VK_RETURN);
  ASSERT_NE(pClientInfo, nullptr);
  EXPECT_EQ(pClientInfo->proxy.wProxyType, 1);
  EXPECT_EQ(pClientInfo->proxy.strTargetHost, "127.0.0.1");
  EXPECT_EQ(pClientInfo->proxy.wTargetPort, pf::hostToNet16(4000));
  EXPECT_EQ(pClientInfo->proxy.strProxyUser, "u");
  pClientInfo->socket->close();
  // DirServers is a global, so it is emptied for the tests that follow.
  DirServers.clear();
}

TEST_F(OnlineTest, ThePasswordBoxShowsStarsOnly) {
  pLoginForm = new CLoginForm(pMj);
  CDxEdit& box = *pLoginForm->pPassword;
  // Focus is cleared before each draw so that all three shots are drawn alike. The pixels are read
  // over the box's background rectangle at its position.
  auto boxPixels = [&](const std::string& text) {
    box.SetText(text);
    box.bFocus = 0;
    pLoginForm->Draw();
    std::vector<uint16_t> px;
    pf::Surface& s = *lpDDSPla->pixels16();
    for (int y = box.nY; y < box.nY + box.rcBackground.bottom; ++y)
      for (int x = box.nX; x < box.nX + box.rcBackground.right; ++x) px.push_back(s.at(x, y));
    return px;
  };
  ASSERT_GT(box.rcBackground.right, 0);
  // Two texts of 4 characters must look identical, and one of 6 characters must differ. The box
  // therefore shows only how many characters it holds.
  const auto a = boxPixels("abcd"), b = boxPixels("wxyz"), c = boxPixels("abcdef");
  EXPECT_EQ(a, b) << "the same number of stars whatever the text";
  EXPECT_NE(a, c);
  EXPECT_EQ(box.GetText(), "abcdef") << "the text itself is kept";
}

TEST_F(OnlineTest, RoomTablesOutsideTheRoomAreLoggedAndRefused) {
  pNetRoomForm = new CNetRoomForm(pMj);
  // Tables 0 to 99 are valid. Each index outside that range returns null and adds a line, ended by
  // CRLF, to ErrLog.txt, in the order the calls were made.
  EXPECT_EQ(pNetRoomForm->GetTable(0), &pNetRoomForm->tables[0]);
  EXPECT_EQ(pNetRoomForm->GetTable(99), &pNetRoomForm->tables[99]);
  EXPECT_EQ(pNetRoomForm->GetTable(100), nullptr);
  EXPECT_EQ(pNetRoomForm->GetTable(-1), nullptr);
  EXPECT_EQ(dir.read("ErrLog.txt"), "错误的桌子号 100.\r\n错误的桌子号 -1.\r\n");
  std::vector<uint8_t> rec(NET_TABLE_RECORD, 0);
  // SetTable refuses both a table outside the room and a record shorter than NET_TABLE_RECORD.
  EXPECT_FALSE(pNetRoomForm->SetTable(100, rec.data(), rec.size()));
  EXPECT_FALSE(pNetRoomForm->SetTable(3, rec.data(), 10));
}

TEST_F(OnlineTest, ASeatClickFillsTheUserMenuOfWhoSitsThere) {
  pNetRoomForm = new CNetRoomForm(pMj);
  pMainForm = new TMainForm();
  pMainForm->users.push_back(tagNetUser{"alice", 0, 1, 1200, 50, 20, 1, "1.0", 77, 2});
  pMainForm->users.push_back(tagNetUser{"bob", -1, 0, 10, 2, 1, 0, "1.0", 78, 0});
  std::vector<uint8_t> rec(NET_TABLE_RECORD, 0);
  // In a table record the names start at seat × NET_NAME_BYTES, and the occupied flags sit at 80 +
  // seat. Bob's name at seat 0 with no flag must not count as seated.
  std::memcpy(rec.data() + 2 * NET_NAME_BYTES, "alice", 5);  // seat 2
  rec[80 + 2] = 1;
  std::memcpy(rec.data(), "bob", 3);  // seat 0, not marked occupied
  ASSERT_TRUE(pNetRoomForm->SetTable(0, rec.data(), rec.size()));
  // The same record is reused for table 8, so alice and the unflagged bob at seat 0 are still in
  // it.
  std::memcpy(rec.data() + 1 * NET_NAME_BYTES, "bob", 3);  // table 8 (page 1), seat 1
  rec[81] = 1;
  ASSERT_TRUE(pNetRoomForm->SetTable(8, rec.data(), rec.size()));

  struct Case {
    int page, x, y;
    const char* who;  // whose menu, or none
  };
  const Case cases[] = {
      {0, 28 + 103, 80 + 106, "alice"},     // seat 2 of table 0
      {0, 28 + 87, 80 + 106, nullptr},      // on the box's border: outside
      {0, 28 + 103, 80 + 222, nullptr},     // seat 0, not occupied
      {0, 28 + 157, 80 + 160, nullptr},     // seat 1, empty
      {1, 28 + 157, 80 + 160, "bob"},       // page 1: table 8
      {0, 10, 10, nullptr},                 // outside the grid
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.x) + "," + std::to_string(k.y));
    pMainForm->menuItems.clear();
    pNetRoomForm->nPage = k.page;
    // A hit returns 0 whether or not a seat is found. Only the menu shows whether someone sat
    // there.
    EXPECT_EQ(pNetRoomForm->HitTestSeat(k.x, k.y), 0);
    if (!k.who) {
      EXPECT_TRUE(pMainForm->menuItems.empty());
      continue;
    }
    ASSERT_EQ(pMainForm->menuItems.size(), 12u);
    EXPECT_EQ(pMainForm->menuItems[6], std::string("用户名: ") + k.who);
    EXPECT_EQ(pMainForm->nMenuX, k.x);
  }
  pNetRoomForm->nPage = 0;
  pNetRoomForm->HitTestSeat(28 + 103, 80 + 106);
  const std::vector<std::string> alice = {"正在第0桌游戏", "积分: 1200",  "总局数: 50",   "和牌: 20",
                                          "逃跑: 1",       "级别: ",      "用户名: alice", "游戏版本:1.0",
                                          "用户ID: 77",    "用户权限：游戏管理员", "与alice交谈", "与alice私聊"};
  EXPECT_EQ(pMainForm->menuItems, alice);
  // Compared with alice, bob's -1 gives the lobby line instead of a table number, and his 0 gives
  // the ordinary-user rights line.
  pMainForm->UpdateUserMenu(pMainForm->users[1], 0, 0);
  EXPECT_EQ(pMainForm->menuItems[0], "正在大厅中等待");
  EXPECT_EQ(pMainForm->menuItems[9], "用户权限：普通用户");

  // With bShowInfo set, the hit test returns -1 and builds no menu. The flag is a global and is
  // cleared afterwards.
  bShowInfo = 1;
  pMainForm->menuItems.clear();
  EXPECT_EQ(pNetRoomForm->HitTestSeat(28 + 103, 80 + 106), -1) << "a modal box is up";
  EXPECT_TRUE(pMainForm->menuItems.empty());
  bShowInfo = 0;
}

TEST_F(OnlineTest, RoomChatSendsOnceThenAsksForPatience) {
  WireSocket& wire = Connect();
  pMainForm = new TMainForm();
  pNetRoomForm = new CNetRoomForm(pMj);
  pNetRoomForm->Show();
  ASSERT_EQ(nCurrentScene, SCENE_ROOMS);
  auto lastLine = [&]() -> std::string {
    CChatPage* page = pNetRoomForm->chat.pages.pLast;
    if (!page || !page->lines.pLast) return "";
    return std::string(page->lines.pLast->pText, static_cast<size_t>(page->lines.pLast->nLength));
  };

  // An empty line is refused locally with a warning in colour 0x0000FF, and nothing is sent.
  Key(pf::VK_RETURN);
  EXPECT_EQ(lastLine(), "请不要发送空消息");
  EXPECT_EQ(pNetRoomForm->chat.pages.pLast->lines.pLast->crColor, 0x0000FFu);
  EXPECT_TRUE(wire.wire.empty());

  Type("hi there");
  Key(pf::VK_RETURN);
  // Message 110 carries the text from byte 1 on. Sending empties the box, clears bCanSend and
  // starts the flood timer.
  std::vector<uint8_t> expect = Msg({110});
  std::memcpy(expect.data() + 1, "hi there", 8);
  EXPECT_EQ(wire.wire, expect);
  EXPECT_EQ(pNetRoomForm->pChatEdit->nLength, 0);
  EXPECT_EQ(pNetRoomForm->bCanSend, 0);
  EXPECT_EQ(pMainForm->bFloodTimer, 1);

  wire.wire.clear();
  // While bCanSend is 0, a second line is refused with a warning instead of being sent.
  Type("again");
  Key(pf::VK_RETURN);
  EXPECT_TRUE(wire.wire.empty());
  EXPECT_EQ(lastLine(), "请爱护公共聊天环境，不要频繁发送聊天消息");

  // The longest line the box holds still leaves the message's last byte a terminator.
  pNetRoomForm->bCanSend = 1;
  pNetRoomForm->pChatEdit->SetText(std::string(CDxEdit::kMaxLength, 'z'));
  Key(pf::VK_RETURN);
  ASSERT_EQ(wire.wire.size(), 129u);
  EXPECT_EQ(wire.wire[CDxEdit::kMaxLength], 'z');
  EXPECT_EQ(wire.wire[128], 0);
}

TEST_F(OnlineTest, RoomSettingsTabCyclesTheFirstFourBoxes) {
  pRoomSetForm = new CRoomSetForm(pMj);
  pRoomSetForm->Show();
  ASSERT_EQ(nCurrentScene, SCENE_ROOM_SETTINGS);
  // Returns the index of the single focused box, −1 for none, or 100 when more than one has focus.
  auto focused = [&] {
    int f = -1;
    for (int i = 0; i < 7; ++i)
      if (pRoomSetForm->pEdit[i]->bFocus) f = f == -1 ? i : 100;  // 100: more than one
    return f;
  };
  struct Case {
    int from, to;
  };
  // Tab moves focus forward through boxes 0 to 3 and wraps to 0. From no focus, or from box 4 or
  // 6, it also goes to 0.
  for (const Case k : {Case{-1, 0}, Case{0, 1}, Case{2, 3}, Case{3, 0}, Case{4, 0}, Case{6, 0}}) {
    for (CDxEdit* e : pRoomSetForm->pEdit) e->bFocus = 0;
    if (k.from >= 0) pRoomSetForm->pEdit[k.from]->bFocus = 1;
    Key(pf::VK_TAB);
    EXPECT_EQ(focused(), k.to) << "from " << k.from;
  }
  // The last case left box 0 focused; it is cleared so that only box 5 takes the typing.
  pRoomSetForm->pEdit[0]->bFocus = 0;
  pRoomSetForm->pEdit[5]->bFocus = 1;
  Type("42");
  EXPECT_EQ(pRoomSetForm->pEdit[5]->GetText(), "42");
  EXPECT_EQ(pRoomSetForm->pEdit[0]->GetText(), "") << "only the focused box takes keys";
}

TEST_F(OnlineTest, ChatPagesFillThenANewPageTakesTheText) {
  CChatBox box(RECT{0, 0, 200, 60});
  // Each short line is one 12 px row and a 4 px gap: four fit in 60.
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(box.AddText("line", 4, 0xFFFFFF));
    EXPECT_EQ(box.nShowPage, 0);
  }
  EXPECT_TRUE(box.AddText("line", 4, 0xFFFFFF));
  EXPECT_EQ(box.nShowPage, 1) << "the fifth line opens a page";
  EXPECT_EQ(box.pages.nCount, 2);
  // A text taller than a page goes alone on a fresh page, clipped to it.
  std::string tall;
  // The 300-character text goes onto page 2 by itself. Its line is clipped to the page's 60 px,
  // and its length stays 300.
  for (int i = 0; i < 100; ++i) tall += "ab ";
  EXPECT_TRUE(box.AddText(tall.c_str(), static_cast<int>(tall.size()), 0xFF));
  EXPECT_EQ(box.nShowPage, 2);
  CChatLine* line = box.pages.pLast->lines.pFirst;
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->rc.bottom - line->rc.top, 60);
  EXPECT_EQ(line->nLength, 300);
  box.Draw();
}

}  // namespace

namespace {

// The log-in and room screens drawn over the title picture, written where a person can open them.
TEST_F(OnlineTest, ScreensDrawTheirBoxesTextAndChat) {
  pLoginForm = new CLoginForm(pMj);
  pLoginForm->pAccount->SetText("tester");
  pLoginForm->pPassword->SetText("pass1234");
  pLoginForm->strStatus = "正在连接到游戏服务器...";
  pNetRoomForm = new CNetRoomForm(pMj);
  pNetRoomForm->chat.AddText("hello", 5, 0xFFFFFF);
  pNetRoomForm->chat.AddText("请不要发送空消息", 16, 0x0000FF);
  pNetRoomForm->pChatEdit->SetText("typing");
  // Clears the surface, draws the form and copies all 800 × 600 pixels into the PNG. It returns
  // how many pixels are not black.
  auto shot = [&](CBitForm& form, const std::string& path) {
    lpDDSPla->pixels16()->fill(0);
    form.Draw();
    pf::Surface& s = *lpDDSPla->pixels16();
    std::vector<uint16_t> px(800 * 600);
    int lit = 0;
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) lit += (px[static_cast<size_t>(y) * 800 + x] = s.at(x, y)) != 0;
    pf::headless::writePng(px, path);
    return lit;
  };
  EXPECT_GT(shot(*pLoginForm, ::testing::TempDir() + "online_login.png"), 1000);
  EXPECT_GT(shot(*pNetRoomForm, ::testing::TempDir() + "online_room.png"), 500);
  // The red line is drawn red.
  int red = 0;
  // The surface still holds the room screen from the last shot. In the 16-bit format, 0xF800 is
  // full red with no green or blue, and the warning line added in 0x0000FF must show at least 20
  // such pixels in this area.
  pf::Surface& s = *lpDDSPla->pixels16();
  for (int y = 440; y < 500; ++y)
    for (int x = 20; x < 560; ++x) red += s.at(x, y) == 0xF800;
  EXPECT_GT(red, 20);
}

}  // namespace
