#pragma once
#include <cstdint>
#include <string>

#include "ui/BitForm.h"

class CDxEdit;

// The log-in screen of the online game (SCENE_LOGIN): an account box, a password box, four buttons
// and a status line. Nothing in this game opens it.
class CLoginForm final : public CBitForm {
 public:
  explicit CLoginForm(CMj* owner);
  ~CLoginForm();
  void Draw() override;
  void SetPos(int x, int y) override;
  void Show() override;
  int MouseDown(int x, int y) override;
  int MouseMove(int x, int y) override;
  int MouseUp(int x, int y) override;

  // Tab changes boxes, Enter logs in, any other key goes to the focused box.
  void OnChar(uint8_t key);
  void ShowButtons(uint8_t flag);

  CDxEdit* pAccount = nullptr;
  CDxEdit* pPassword = nullptr;
  std::string strStatus;
  // The proxy: on or off, SOCKS5 (type 3) or SOCKS4 (type 1), where, and whether it asks for a
  // user and password.
  uint8_t bUseProxy = 0;
  uint8_t bSocks5 = 1;
  uint8_t bProxyAuth = 0;
  std::string strProxyHost;
  uint16_t nProxyPort = 1080;
  std::string strProxyUser, strProxyPassword;
  // The directory server chosen (an index of DirServers), -1 for none.
  int32_t nServer = -1;
};

extern CLoginForm* pLoginForm;
