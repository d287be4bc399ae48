/*
 * Holds the online lobby's forms. CNetRoomForm keeps the table records, which SetTable fills from
 * server data, and lays the tables out as a grid of cells spread over pages. A click on an
 * occupied seat fills TMainForm's user menu. Its chat box and edit line send one chat packet at a
 * time, spaced by bCanSend and the lobby's flood timer. CRoomSetForm is a column of seven edit
 * boxes whose focus follows clicks and Tab.
 */
#include "ui/NetRoomForm.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/Mj.h"
#include "platform/Path.h"
#include "log/Log.h"
#include "net/Net.h"
#include "ui/DxEdit.h"
#include "ui/ShowMessageForm.h"

TMainForm* pMainForm = nullptr;
CNetRoomForm* pNetRoomForm = nullptr;
CRoomSetForm* pRoomSetForm = nullptr;

namespace {
// COLORREF is ordered blue-green-red, so 0x0000FF is pure red.
constexpr COLORREF kRed = 0x0000FF;

// The lobby's levels by score: a name and an upper bound; this game fills none.
struct tagLevel {
  const char* szName;
  int32_t nBound;
};
const tagLevel* LevelFor(int32_t score) {
  static const std::vector<tagLevel> levels;
  // The first level whose bound reaches the score wins, and a score above every bound gets the
  // last level. With the list empty the result is null, and the menu then shows an empty level
  // name.
  for (const tagLevel& l : levels)
    if (l.nBound >= score) return &l;
  return levels.empty() ? nullptr : &levels.back();
}
}  // namespace

const tagNetUser* TMainForm::FindUser(const char* name) const {
  if (!name) return nullptr;
  // Names must match exactly, and the first of duplicate names wins.
  for (const tagNetUser& u : users)
    if (u.strName == name) return &u;
  return nullptr;
}

void TMainForm::UpdateUserMenu(const tagNetUser& user, int x, int y) {
  menuItems.clear();
  // The menu is rebuilt from scratch on each call; for a user playing at table 3, the first line
  // reads 正在第3桌游戏.
  if (user.nTable >= 0)
    menuItems.push_back("正在第" + std::to_string(user.nTable) + (user.bPlaying ? "桌游戏" : "桌等待"));
  else
    menuItems.push_back("正在大厅中等待");
  menuItems.push_back("积分: " + std::to_string(user.nScore));
  menuItems.push_back("总局数: " + std::to_string(user.nGames));
  menuItems.push_back("和牌: " + std::to_string(user.nWins));
  menuItems.push_back("逃跑: " + std::to_string(user.nEscapes));
  const tagLevel* level = LevelFor(user.nScore);
  menuItems.push_back(std::string("级别: ") + (level ? level->szName : ""));
  menuItems.push_back("用户名: " + user.strName);
  menuItems.push_back("游戏版本:" + user.strVersion);
  menuItems.push_back("用户ID: " + std::to_string(user.nId));
  menuItems.push_back(user.nRights == 2   ? "用户权限：游戏管理员"
                      : user.nRights == 1 ? "用户权限：游戏超级玩家"
                                          : "用户权限：普通用户");
  menuItems.push_back("与" + user.strName + "交谈");
  menuItems.push_back("与" + user.strName + "私聊");
  nMenuX = x;
  // The click point is kept as the place where the menu opens.
  nMenuY = y;
}

CNetRoomForm::CNetRoomForm(CMj* owner) : chat(RECT{20, 440, 560, 560}) {
  pOwner = owner;
  pChatEdit = new CDxEdit(pf::programFolder() + "Graphic\\input.bmp");
  pChatEdit->bFocus = 1;
  pChatEdit->crText = 0;
  pChatEdit->SetPos(20, 570);
}

CNetRoomForm::~CNetRoomForm() { delete pChatEdit; }

void CNetRoomForm::Show() {
  nCurrentScene = SCENE_ROOMS;
  if (pOwner) pOwner->Redraw();
}

void CNetRoomForm::Draw() {
  CBitForm::Draw();
  chat.Draw();
  pChatEdit->Draw();
}

int CNetRoomForm::MouseDown(int x, int y) {
  // The chat edit sees every press; the return value is HitTestSeat's.
  pChatEdit->MouseDown(x, y);
  return HitTestSeat(x, y);
}

int CNetRoomForm::MouseMove(int x, int y) {
  return ButtonMouseMove(x, y);
}

int CNetRoomForm::MouseUp(int x, int y) { return buttons.MouseUp(x, y); }

tagNetTable* CNetRoomForm::GetTable(int t) {
  if (t >= 0 && t < NET_TABLE_COUNT) return &tables[t];
  Log.Write("错误的桌子号 %d.\n", t);
  return nullptr;
}

bool CNetRoomForm::SetTable(int t, const uint8_t* data, size_t length) {
  tagNetTable* table = GetTable(t);
  if (!table) return false;
  tagNetTable decoded;
  // Decoding into a local first leaves the stored record untouched when the data is rejected.
  if (!NetDecodeTable(data, length, decoded)) return false;
  *table = decoded;
  return true;
}

int CNetRoomForm::HitTestSeat(int x, int y) {
  if (bShowInfo) return -1;
  // Columns is (800-28)/170 = 4 and Rows is (600-80)/175 = 2, so one page holds 8 tables.
  const int cols = Columns(), rows = Rows();
  if (x < kGridX || y < kGridY || x >= kGridX + cols * kCellW || y >= kGridY + rows * kCellH) return 0;
  // Seat 0's box reaches below its own cell, so every cell is asked.
  for (int row = 0; row < rows; ++row)
    for (int col = 0; col < cols; ++col) {
      const int cx = kGridX + col * kCellW, cy = kGridY + row * kCellH;
      int seat = -1;
      // Each seat box is a 32-pixel square with exclusive edges, tested in the order 2 (top), 0
      // (bottom), 3 (left), 1 (right). The first cell with a hit ends the search.
      if (x > cx + 87 && x < cx + 119 && y > cy + 90 && y < cy + 122)
        seat = 2;
      else if (x > cx + 87 && x < cx + 119 && y > cy + 206 && y < cy + 238)
        seat = 0;
      else if (x > cx + 33 && x < cx + 65 && y > cy + 144 && y < cy + 176)
        seat = 3;
      else if (x > cx + 141 && x < cx + 173 && y > cy + 144 && y < cy + 176)
        seat = 1;
      if (seat < 0) continue;
      // The table number is page*rows*cols + row*cols + col: page 1, row 1, column 2 gives 8 + 4 +
      // 2 = 14.
      tagNetTable* table = GetTable(nPage * rows * cols + row * cols + col);
      // An empty seat, a bad table number or no lobby window ends the search without touching the
      // menu.
      if (!table || !table->bOccupied[seat] || !pMainForm) return 0;
      if (const tagNetUser* user = pMainForm->FindUser(table->szName[seat])) pMainForm->UpdateUserMenu(*user, x, y);
      return 0;
    }
  return 0;
}

int CNetRoomForm::OnChar(uint8_t key) {
  if (key != 13) {
    pChatEdit->OnChar(key);
  } else if (bCanSend) {
    if (pChatEdit->nLength == 0) {
      static const char kEmpty[] = "请不要发送空消息";
      // sizeof minus 1 leaves the string's terminator out of the count.
      chat.AddText(kEmpty, static_cast<int>(sizeof kEmpty - 1), kRed);
    } else {
      uint8_t msg[NET_MSG_SIZE] = {};
      msg[0] = NET_MSG_CHAT;
      // Bytes 1 to 127 at most: the last byte stays a terminator.
      pChatEdit->GetText(reinterpret_cast<char*>(msg + 1), NET_MSG_SIZE - 2);
      SendPacket(pClientInfo, msg, NET_MSG_SIZE);
      pChatEdit->SetText("");
      // Sending closes the gate; until bCanSend is set again, Enter only adds the flood notice to
      // the chat.
      bCanSend = 0;
      if (pMainForm) pMainForm->bFloodTimer = 1;
    }
  } else {
    static const char kFlood[] = "请爱护公共聊天环境，不要频繁发送聊天消息";
    chat.AddText(kFlood, static_cast<int>(sizeof kFlood - 1), kRed);
  }
  // The form is redrawn after every key, whichever branch ran.
  if (pOwner) pOwner->Redraw();
  return 1;
}

CRoomSetForm::CRoomSetForm(CMj* owner) {
  pOwner = owner;
  const std::string picture = pf::programFolder() + "Graphic\\input.bmp";
  for (int i = 0; i < 7; ++i) {
    pEdit[i] = new CDxEdit(picture);
    pEdit[i]->crText = 0;
    // The boxes stack 40 pixels apart at x 200, from y 150 down to y 390.
    pEdit[i]->SetPos(200, 150 + 40 * i);
  }
}

CRoomSetForm::~CRoomSetForm() {
  for (CDxEdit* e : pEdit) delete e;
}

void CRoomSetForm::Show() {
  nCurrentScene = SCENE_ROOM_SETTINGS;
  if (pOwner) pOwner->Redraw();
}

void CRoomSetForm::Draw() {
  CBitForm::Draw();
  for (CDxEdit* e : pEdit) e->Draw();
}

int CRoomSetForm::MouseDown(int x, int y) {
  for (int i = 0; i < 7; ++i)
    if (pEdit[i]->HitTest(x, y)) {
      for (CDxEdit* e : pEdit) e->bFocus = 0;
      pEdit[i]->bFocus = 1;
      if (pOwner) pOwner->Redraw();
      return i;
    }
  return -1;
}

void CRoomSetForm::OnChar(uint8_t key) {
  if (key == 9) {
    // With no box focused, Tab focuses box 0.
    int next = 0;
    for (int i = 0; i < 7; ++i)
      if (pEdit[i]->bFocus) {
        pEdit[i]->bFocus = 0;
        next = i + 1 < 4 ? i + 1 : 0;
        break;
      }
    pEdit[next]->bFocus = 1;
  } else {
    // Every box is handed the key.
    for (CDxEdit* e : pEdit) e->OnChar(key);
  }
  if (pOwner) pOwner->Redraw();
}
