/*
 * Runs the online log-in screen: two CDxEdit boxes for account and password, four buttons and a
 * status line drawn over the form. Keys and the first button both reach OnChar. On Enter it checks
 * both lengths, then opens the client socket, either directly or through the configured proxy. The
 * target is a directory server chosen by nServer or the host named in Network.cfg. Network.cfg
 * also keeps the last account name: the constructor reads it back and each connection attempt
 * writes it. While a connection is being made, ShowButtons(0) disables all four buttons.
 */
#include "ui/LoginForm.h"

#include <cstring>

#include "core/Mj.h"
#include "net/Net.h"
#include "platform/Gbk.h"
#include "platform/MessageBox.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "ui/DxEdit.h"
#include "ui/DxText.h"

CLoginForm* pLoginForm = nullptr;

namespace {
// The log-in server of the online service when Network.cfg names none.
constexpr const char* kDefaultLoginHost = "mj.example.com";
constexpr uint16_t kLoginPort = 1982;
constexpr int kMinLength = 4, kMaxLength = 12;
constexpr int kNameLimit = 20;

std::string NetworkCfg() { return pf::programFolder() + "Network.cfg"; }
}  // namespace

CLoginForm::CLoginForm(CMj* owner) {
  pOwner = owner;
  const std::string dir = pf::programFolder();
  rcBackground = RECT{0, 0, 300, 200};
  pAccount = new CDxEdit(dir + "Graphic\\input.bmp");
  pPassword = new CDxEdit(dir + "Graphic\\input.bmp");
  pAccount->bFocus = 1;
  pAccount->crText = pPassword->crText = 0;  // dark on the light box
  for (const char* caption : {"登录", "注册", "设置", "退出"}) buttons.Add("IDB_BUTTON", caption);
  char name[kNameLimit + 1] = {};
  // The buffer takes at most kNameLimit bytes plus the terminator; a missing key leaves the box
  // empty.
  pf::Profile::getString(NetworkCfg(), "loginserver", "name", "", name, sizeof name);
  pAccount->SetText(pf::gbkCut(name, kNameLimit));  // a hand-edited file may cut a character
  SetPos(250, 200);
}

CLoginForm::~CLoginForm() {
  delete pAccount;
  delete pPassword;
}

void CLoginForm::SetPos(int x, int y) {
  CBitForm::SetPos(x, y);
  pAccount->SetPos(x + 90, y + 40);
  pPassword->SetPos(x + 90, y + 80);
  for (int i = 0; i < 4; ++i) buttons.SetPos(i, x + 20 + 70 * i, y + 150);
}

void CLoginForm::Show() {
  nCurrentScene = SCENE_LOGIN;
  if (pOwner) pOwner->Redraw();
}

void CLoginForm::Draw() {
  CBitForm::Draw();
  DrawOnPla([&](pf::TextDc& dc) {
    dc.selectFont(SongTi());
    dc.setBkMode(TRANSPARENT);
    dc.setTextColor(0xFFFFFF);
    dc.textOut(nX + 30, nY + 45, "帐号");
    dc.textOut(nX + 30, nY + 85, "密码");
    if (!strStatus.empty()) dc.textOut(nX + 30, nY + 125, strStatus);
  });
  pAccount->Draw();
  // The password shows one star a byte; the text itself is never drawn.
  char saved[sizeof pPassword->szText];
  // The saved copy spans the whole buffer, so the real password is back in place before Draw
  // returns; with nLength 4, "abcd" is drawn as "****".
  std::memcpy(saved, pPassword->szText, sizeof saved);
  std::memset(pPassword->szText, '*', static_cast<size_t>(pPassword->nLength));
  pPassword->Draw();
  std::memcpy(pPassword->szText, saved, sizeof saved);
}

int CLoginForm::MouseDown(int x, int y) {
  // A press on either box moves the focus to it; a press anywhere else leaves the focus where it
  // was and only reaches the buttons.
  if (pAccount->HitTest(x, y)) {
    pAccount->bFocus = 1;
    pPassword->bFocus = 0;
  } else if (pPassword->HitTest(x, y)) {
    pPassword->bFocus = 1;
    pAccount->bFocus = 0;
  }
  int index = buttons.MouseDown(x, y);
  if (pOwner) pOwner->Redraw();
  return index;
}

int CLoginForm::MouseMove(int x, int y) {
  return ButtonMouseMove(x, y);
}

int CLoginForm::MouseUp(int x, int y) {
  int index = buttons.MouseUp(x, y);
  // Button 0 (登录) acts as Enter, button 3 (退出) hides the form, and buttons 1 and 2 only return
  // their index.
  if (index == 0) OnChar(13);
  if (index == 3) Hide();
  return index;
}

void CLoginForm::ShowButtons(uint8_t flag) {
  for (int i = 0; i < 4; ++i)
    if (CBitButton* b = buttons.GetButton(i)) b->bEnabled = flag;
}

void CLoginForm::OnChar(uint8_t key) {
  if (key == 9) {
    CDxEdit* to = pAccount->bFocus ? pPassword : pAccount;
    pAccount->bFocus = pPassword->bFocus = 0;
    to->bFocus = 1;
    to->bCaret = 1;
    if (pOwner) pOwner->Redraw();
    return;
  }
  if (key != 13) {
    pAccount->OnChar(key);
    pPassword->OnChar(key);
    if (pOwner) pOwner->Redraw();
    return;
  }

  const char* refusal = nullptr;
  // Lengths are counted in bytes, and both must be 4 to 12. The account is checked first, so only
  // the first failing rule is reported: a 3-byte account is refused before the password is looked
  // at.
  if (pAccount->nLength < kMinLength)
    refusal = "请输入至少4位的帐号";
  else if (pAccount->nLength > kMaxLength)
    refusal = "请输入少于12位的帐号";
  else if (pPassword->nLength < kMinLength)
    refusal = "请输入至少4位的密码";
  else if (pPassword->nLength > kMaxLength)
    refusal = "请输入少于12位的密码";
  if (refusal) {
    pf::messageBox(refusal, "Warning", pf::kMbIconInformation);
    return;
  }

  if (!pClientInfo) pClientInfo = new ClientInfo();
  ClientInfo& info = *pClientInfo;
  // With the socket already active, Enter passes the checks and does nothing more.
  if (!info.socket->active()) {
    char host[51] = {};
    pf::Profile::getString(NetworkCfg(), "loginserver", "ip", kDefaultLoginHost, host, sizeof host);
    // A valid nServer picks a directory server and its port. Otherwise the ip key of Network.cfg
    // is used, or kDefaultLoginHost when the key is absent, with port kLoginPort.
    const bool chosen = nServer >= 0 && nServer < static_cast<int>(DirServers.size());
    std::string server = chosen ? DirServers[static_cast<size_t>(nServer)].szHost : host;
    int port = chosen ? DirServers[static_cast<size_t>(nServer)].nPort : kLoginPort;
    // A port outside 1 to 65535, such as 0 from a directory entry, falls back to kLoginPort.
    if (port < 1 || port > 65535) port = kLoginPort;
    if (bUseProxy) {
      // Through a proxy the socket connects to the proxy itself, and the real server is only given
      // as its target.
      info.proxy.SetProxyType(bSocks5 ? 3 : 1);
      info.proxy.SetTarget(server, static_cast<uint16_t>(port));
      if (bProxyAuth) info.proxy.SetProxyAuth(strProxyUser, strProxyPassword);
      info.socket->open(strProxyHost, nProxyPort);
    } else {
      info.proxy.SetProxyType(0);
      info.socket->open(server, static_cast<uint16_t>(port));
    }
    strStatus = "正在连接到游戏服务器...";
    // The buttons stay disabled until something calls ShowButtons with a nonzero flag.
    ShowButtons(0);
    if (pOwner) pOwner->Redraw();
    const std::string account = pf::gbkCut(pAccount->GetText(), kNameLimit);
    pf::Profile::writeString(NetworkCfg(), "loginserver", "name", account);
  }
}
