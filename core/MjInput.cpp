// The mouse and the keys: the open message first, then the screen of the scene, only then the
// table.
#include "core/Mj.h"
#include "platform/Window.h"
#include "ui/DxEdit.h"
#include "ui/Forms.h"

namespace {
CBitForm* SceneScreen() {
  switch (nCurrentScene) {
    case 1:
      return pScoreForm;
    case 2:
      return pSetForm;
    case 6:
      return pWelComForm;
    case 7:
      return pNewGameDlg;
    case 8:
      return pInputNameDlg;
    case 9:
      return pItemForm;
    case 11:
      return pModeForm;
    default:
      return nullptr;
  }
}

bool BarShown(CBitButtonArray& buttons) {
  for (int i = BTN_SETTINGS; i <= BTN_LEAVE; ++i)
    if (buttons.GetButton(i)->bVisible) return true;
  return false;
}
}  // namespace

uint8_t CMj::OnMouseDown(int x, int y, uint8_t right, int) {
  if (bLogo) return 0;
  if (bShowMessage) {
    if (pShowMessageForm) pShowMessageForm->MouseDown(x, y);
    return 1;
  }
  if (nCurrentScene != 0) {
    if (right) return 0;
    if (CBitForm* s = SceneScreen()) s->MouseDown(x, y);
    return 1;
  }

  CMjPlayer& me = player[0];
  if (right) {
    if (me.bGot && !pBtnGuo->bVisible) {
      me.nSelect = me.nMjCount;
      HumanDiscard();
    } else if (pBtnGuo->bVisible && pBtnGuo->bEnabled) {
      OnPass(0);
    }
    return 1;
  }

  if (buttons.MouseDown(x, y) >= 0) {
    Redraw();
    return 1;
  }
  for (int i = 0; i < nLinkCount; ++i) {
    if (links[i].Click(x, y)) {
      Redraw();
      return 1;
    }
  }
  // A click anywhere else on the table closes the bar.
  if (BarShown(buttons)) {
    for (int i = BTN_SETTINGS; i <= BTN_LEAVE; ++i) buttons.GetButton(i)->bVisible = 0;
    Redraw();
  }
  if (me.bGangChoosing && me.nSelect >= 0) {
    OnGangButton();
    return 1;
  }
  if (nChoosePhase == 2) {
    MarkExchangeTile(x, y);
    return 1;
  }
  HumanDiscard();
  return 1;
}

void CMj::OnMouseMove(int x, int y) {
  if (bLogo) return;
  if (bShowMessage) {
    if (pShowMessageForm) pShowMessageForm->MouseMove(x, y);
    return;
  }
  if (nCurrentScene != 0) {
    if (CBitForm* s = SceneScreen()) s->MouseMove(x, y);
    return;
  }
  if (buttons.MouseMove(x, y) >= 0) {
    Redraw();
    return;
  }
  for (int i = 0; i < nLinkCount; ++i) {
    if (links[i].MouseMove(x, y)) {
      Redraw();
      return;
    }
  }
  CMjPlayer& me = player[0];
  if (!bHumanCanPlay && !me.bGangChoosing) {
    nMouseX = x;
    nMouseY = y;
    return;
  }
  if (mjDraw.HoverHand(x, y, me)) HoverChanged();
  nMouseX = x;
  nMouseY = y;
}

void CMj::OnLButtonUp(int x, int y) {
  if (bShowMessage) {
    if (pShowMessageForm) pShowMessageForm->MouseUp(x, y);
    return;
  }
  if (nCurrentScene != 0) {
    if (CBitForm* s = SceneScreen()) s->MouseUp(x, y);
    return;
  }
  int index = buttons.MouseUp(x, y);
  if (index < 0) return;
  if (index <= BTN_GUO || index == 22) {
    // No second click may act on the same offer.
    for (CBitButton* b : {pBtnPeng, pBtnGang, pBtnHu, pBtnGuo}) b->bEnabled = 0;
    buttons.GetButton(22)->bEnabled = 0;
    Redraw();
  }
  switch (index) {
    case BTN_PENG:
      ClaimPeng(0);
      break;
    case BTN_GANG:
      OnGangButton();
      break;
    case BTN_HU:
      OnHuButton(0);
      break;
    case BTN_GUO:
      OnPass(0);
      break;
    case BTN_EXCHANGE_OK:
      ConfirmExchange();
      break;
    case BTN_ITEM:
      if (pItemForm) pItemForm->Show();
      Redraw();
      break;
    case BTN_MAINMENU: {
      uint8_t show = !buttons.GetButton(BTN_SETTINGS)->bVisible;
      for (int i = BTN_SETTINGS; i <= BTN_LEAVE; ++i) buttons.GetButton(i)->bVisible = show;
      Redraw();
      break;
    }
    case BTN_SETTINGS:
      if (pSetForm) pSetForm->Show();
      break;
    case 28:
    case 29:
      OpenWebPage(index == 28 ? "/?zaru" : "/games/zaru/help");
      break;
    case BTN_LEAVE:
      SaveGame();
      break;
    case BTN_QUE_WAN:
    case BTN_QUE_WAN + 1:
    case BTN_QUE_WAN + 2:
      OnQueButton(index - BTN_QUE_WAN);
      break;
    default:
      break;
  }
}

void CMj::OnKeyDown(uint16_t& key) {
  if (nCurrentScene == 1) {
    if (pScoreForm) pScoreForm->OnKeyDown(key);
    return;
  }
  if (nCurrentScene == 0 && key == pf::VK_F2) SwitchScreenMode();
  // Enter, Esc and the other keys do nothing on the table.
}

void CMj::OnKeyUp(uint16_t& key) {
  if (nCurrentScene == 1 && pScoreForm) pScoreForm->OnKeyUp(key);
}

void CMj::OnChar(uint8_t ch) {
  if (nCurrentScene == 8) {
    if (pInputNameDlg) pInputNameDlg->OnChar(ch);
    return;
  }
  if (nCurrentScene == 0 && ch != '\r') {
    if (pChatEdit) pChatEdit->OnChar(ch);
    Redraw();
  }
}

// Empty until the parts named beside them are built; the input reaches them already.
void CMj::SaveGame() {}                    // the save files
void CMj::ConfirmExchange() {}             // the items: the 换牌 exchange
void CMj::MarkExchangeTile(int, int) {}    // the items: marking a tile for 换牌
void CMj::HoverChanged() {}                // the table input: the raised tile, the kong choice
void CMj::OpenWebPage(const char*) {}      // the maker's pages, with the browser seam
