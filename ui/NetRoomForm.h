#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/BitForm.h"
#include "net/Net.h"
#include "ui/ChatBox.h"

class CDxEdit;

// The online lobby's screens: the room list (SCENE_ROOMS), the room settings (SCENE_ROOM_SETTINGS)
// and the lobby window's user list and menu. Nothing in this game opens them.

// A user of the lobby's list.
struct tagNetUser {
  std::string strName;
  int32_t nTable = -1;  // -1 in the lobby
  uint8_t bPlaying = 0;
  int32_t nScore = 0, nGames = 0, nWins = 0, nEscapes = 0;
  std::string strVersion;
  uint32_t nId = 0;
  uint8_t nRights = 0;  // 2 game administrator, 1 super player, 0 ordinary
};

// The lobby window: its user list, its popup menu and the timer that spaces chat messages.
class TMainForm {
 public:
  const tagNetUser* FindUser(const char* name) const;
  void UpdateUserMenu(const tagNetUser& user, int x, int y);

  std::vector<tagNetUser> users;
  std::vector<std::string> menuItems;
  int32_t nMenuX = 0, nMenuY = 0;
  uint8_t bFloodTimer = 0;  // while enabled no chat message may go
};
extern TMainForm* pMainForm;

class CNetRoomForm final : public CBitForm {
 public:
  explicit CNetRoomForm(CMj* owner);
  ~CNetRoomForm();
  void Draw() override;
  void Show() override;
  int MouseDown(int x, int y) override;
  int MouseMove(int x, int y) override;
  int MouseUp(int x, int y) override;

  // The record of table t, or none (logged) outside 0 to 99.
  tagNetTable* GetTable(int t);
  // Fills the table from the server's record; false for a bad table number or a short record.
  bool SetTable(int t, const uint8_t* data, size_t length);
  // -1 while a modal box is up, else 0; a click on an occupied seat fills the lobby's user menu.
  int HitTestSeat(int x, int y);
  // Enter sends the chat line; other keys go to the chat box. Always 1.
  int OnChar(uint8_t key);

  static constexpr int kCellW = 170, kCellH = 175, kGridX = 28, kGridY = 80;
  int Columns() const { return (800 - kGridX) / kCellW; }
  int Rows() const { return (600 - kGridY) / kCellH; }

  tagNetTable tables[NET_TABLE_COUNT] = {};
  int32_t nPage = 0;
  CDxEdit* pChatEdit = nullptr;
  CChatBox chat;
  uint8_t bCanSend = 1;
};
extern CNetRoomForm* pNetRoomForm;

// The room settings (SCENE_ROOM_SETTINGS): seven edit boxes.
class CRoomSetForm final : public CBitForm {
 public:
  explicit CRoomSetForm(CMj* owner);
  ~CRoomSetForm();
  void Draw() override;
  void Show() override;
  int MouseDown(int x, int y) override;
  int MouseMove(int, int) override { return -1; }
  int MouseUp(int, int) override { return -1; }
  void OnChar(uint8_t key);

  CDxEdit* pEdit[7] = {};
};
extern CRoomSetForm* pRoomSetForm;
