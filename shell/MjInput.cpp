// The mouse and the keys: the open message first, then the screen of the scene, only then the
// table.
#include "core/Mj.h"
#include "display/MjDraw.h"
#include "platform/Clock.h"
#include "platform/Random.h"
#include "platform/Window.h"
#include "net/Net.h"
#include "ui/BitButton.h"
#include "ui/DxEdit.h"
#include "ui/DxLinkLabel.h"
#include "ui/DxSound.h"
#include "ui/Forms.h"
#include "ui/LoginForm.h"
#include "ui/NetRoomForm.h"

namespace {
constexpr uint32_t kSndAsync = 0x0001, kSndFilename = 0x20000;

CBitForm* SceneScreen() {
  switch (nCurrentScene) {
    case SCENE_SCORE:
      return pScoreForm;
    case SCENE_SETTINGS:
      return pSetForm;
    case SCENE_SLOTS:
      return pWelComForm;
    case SCENE_NEW_GAME:
      return pNewGameDlg;
    case SCENE_NAME:
      return pInputNameDlg;
    case SCENE_ITEMS:
      return pItemForm;
    case SCENE_MENU:
      return pModeForm;
    // The online screens: never opened in this game.
    case SCENE_ROOMS:
      return pNetRoomForm;
    case SCENE_LOGIN:
      return pLoginForm;
    case SCENE_ROOM_SETTINGS:
      return pRoomSetForm;
    default:
      return nullptr;
  }
}

// An online game tells the server of the claims and of its own buttons instead of acting here.
bool NetButton(CMj& mj, int index) {
  switch (index) {
    case BTN_PENG:
      mj.SendNetAction(NET_ACT_PENG);
      return true;
    case BTN_GANG:
      mj.SendNetAction(NET_ACT_GANG);
      return true;
    case BTN_HU:
      mj.SendNetAction(NET_ACT_HU);
      return true;
    case BTN_GUO:
      mj.SendNetAction(NET_ACT_PASS);
      return true;
    case 15:  // start
      mj.SendNetSignal(NET_MSG_START);
      return true;
    case 22:  // ti
    case 25:  // piaono
      mj.SendNetChoice(0);
      return true;
    case 23:  // tang: the next discard declares it
      mj.bTang = 1;
      return true;
    case 24:  // piao
      mj.SendNetChoice(1);
      return true;
    default:
      return false;
  }
}

bool BarShown(CBitButtonArray& buttons) {
  for (int i = BTN_SETTINGS; i <= BTN_LEAVE; ++i)
    if (buttons.GetButton(i)->bVisible) return true;
  return false;
}

// After the message or the screen over the table had an event. When that closed the last thing
// over the table, the pointer may rest on a tile that the table never saw it reach (a press off
// the item window lands on the hand): the hand follows it at once, as when a turn begins, so that
// the next click acts on what lies under the pointer without a move first.
void ReplayTableHover(CMj& mj) {
  if (bShowMessage || nCurrentScene != SCENE_TABLE) return;
  if (!mj.bHumanCanPlay && !mj.player[0].bGangChoosing) return;
  // The table's buttons saw no move either: each takes its hover at the pointer now (the array
  // answers one change a move), so that none left hovered from before holds up the next move.
  for (int i = 0; i < mj.buttons->GetCount(); ++i)
    if (mj.buttons->MouseMove(mj.nMouseX, mj.nMouseY) < 0) break;
  mj.ReplayHover();
}
}  // namespace

uint8_t CMj::OnMouseDown(int x, int y, uint8_t right, int) {
  if (bLogo) return 0;
  // Wherever it lands, the pointer is remembered: the hover replays start where it really is.
  nMouseX = x;
  nMouseY = y;
  if (bShowMessage) {
    if (pShowMessageForm) pShowMessageForm->MouseDown(x, y);
    ReplayTableHover(*this);
    return 1;
  }
  if (nCurrentScene != SCENE_TABLE) {
    if (right) return 0;
    if (CBitForm* s = SceneScreen()) s->MouseDown(x, y);
    ReplayTableHover(*this);
    return 1;
  }

  CMjPlayer& me = player[0];
  if (right) {
    if (me.bGot && !pBtnGuo->bVisible) {
      const int32_t hovered = me.nSelect;
      me.nSelect = me.nMjCount;
      if (bNetGame)
        NetDiscard();
      else
        HumanDiscard();
      // A drawn tile that may not go yet stays, and so does the tile raised under the pointer:
      // the next click acts on it.
      if (me.nSelect == me.nMjCount) me.nSelect = hovered;
    } else if (pBtnGuo->bVisible && pBtnGuo->bEnabled) {
      if (bNetGame)
        SendNetAction(NET_ACT_PASS);
      else
        OnPass(0);
    }
    return 1;
  }

  if (buttons->MouseDown(x, y) >= 0) {
    Redraw();
    return 1;
  }
  for (int i = 0; i < nLinkCount; ++i) {
    if (links[i].Click(x, y)) {
      Redraw();
      return 1;
    }
  }
  // A click anywhere else on the table closes the bar, and does nothing more.
  if (BarShown(*buttons)) {
    for (int i = BTN_SETTINGS; i <= BTN_LEAVE; ++i) buttons->GetButton(i)->bVisible = 0;
    Redraw();
    return 1;
  }
  if (me.bGangChoosing && me.nSelect >= 0) {
    OnGangButton();
    return 1;
  }
  if (nChoosePhase == 2) {
    MarkExchangeTile(x, y);
    return 1;
  }
  if (bNetGame)
    NetDiscard();
  else
    HumanDiscard();
  return 1;
}

void CMj::OnMouseMove(int x, int y) {
  if (bLogo) return;
  // Every move, a button's or a screen's too, so that a hover replay starts where the pointer
  // really is.
  nMouseX = x;
  nMouseY = y;
  if (bShowMessage) {
    if (pShowMessageForm) pShowMessageForm->MouseMove(x, y);
    return;
  }
  if (nCurrentScene != SCENE_TABLE) {
    if (CBitForm* s = SceneScreen()) s->MouseMove(x, y);
    return;
  }
  bool changed = buttons->MouseMove(x, y) >= 0;
  for (int i = 0; !changed && i < nLinkCount; ++i) changed = links[i].MouseMove(x, y);
  // The hand follows the pointer even on a move that changed a hover: one quick move (moves in the
  // queue are merged) from a button onto a tile must raise it, or the click after it finds nothing
  // raised; a button left hovered when a screen over the table closed would swallow that move.
  // The same move from a raised tile onto a button lowers the tile.
  CMjPlayer& me = player[0];
  if ((bHumanCanPlay || me.bGangChoosing) && mjDraw->HoverHand(x, y, me)) {
    HoverChanged();  // redraws
    return;
  }
  if (changed) Redraw();
}

void CMj::OnLButtonUp(int x, int y) {
  nMouseX = x;
  nMouseY = y;
  if (bShowMessage) {
    if (pShowMessageForm) pShowMessageForm->MouseUp(x, y);
    ReplayTableHover(*this);
    return;
  }
  if (nCurrentScene != SCENE_TABLE) {
    if (CBitForm* s = SceneScreen()) s->MouseUp(x, y);
    ReplayTableHover(*this);
    return;
  }
  int index = buttons->MouseUp(x, y);
  if (index < 0) return;
  if (index <= BTN_GUO || index == 22) {
    // No second click may act on the same offer.
    for (MjButtonFlags* b : {pBtnPeng, pBtnGang, pBtnHu, pBtnGuo}) b->bEnabled = 0;
    buttons->GetButton(22)->bEnabled = 0;
    Redraw();
  }
  if (bNetGame && NetButton(*this, index)) return;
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
      uint8_t show = !buttons->GetButton(BTN_SETTINGS)->bVisible;
      for (int i = BTN_SETTINGS; i <= BTN_LEAVE; ++i) buttons->GetButton(i)->bVisible = show;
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
  if (nCurrentScene == SCENE_SCORE) {
    if (pScoreForm) pScoreForm->OnKeyDown(key);
    return;
  }
  if (nCurrentScene == SCENE_TABLE && key == pf::VK_F2) SwitchScreenMode();
  // Enter, Esc and the other keys do nothing on the table.
}

void CMj::OnKeyUp(uint16_t& key) {
  if (nCurrentScene == SCENE_SCORE && pScoreForm) pScoreForm->OnKeyUp(key);
}

void CMj::OnChar(uint8_t ch) {
  if (nCurrentScene == SCENE_NAME) {
    if (pInputNameDlg) pInputNameDlg->OnChar(ch);
    return;
  }
  if (nCurrentScene == SCENE_ROOMS || nCurrentScene == SCENE_LOGIN ||
      nCurrentScene == SCENE_ROOM_SETTINGS) {
    if (nCurrentScene == SCENE_ROOMS && pNetRoomForm) pNetRoomForm->OnChar(ch);
    if (nCurrentScene == SCENE_LOGIN && pLoginForm) pLoginForm->OnChar(ch);
    if (nCurrentScene == SCENE_ROOM_SETTINGS && pRoomSetForm) pRoomSetForm->OnChar(ch);
    return;
  }
  if (nCurrentScene == SCENE_TABLE && ch != '\r') {
    if (pChatEdit) pChatEdit->OnChar(ch);
    Redraw();
  }
}

// The tile under the cursor changed: during the kong choice a raised candidate becomes the
// choice; a raised tile clicks.
void CMj::HoverChanged() {
  CMjPlayer& me = player[0];
  int n = me.HandCount();
  int sel = me.nSelect;
  if (me.bGangChoosing && sel >= 0 && sel <= n && sel < 15 && me.bCanSelect[sel] && (sel < n || me.bGot)) {
    tagMj t = sel < n ? me.mjHand[sel] : me.mjGot;
    int count = me.nGangListCount < 0 ? 0 : (me.nGangListCount > MJ_GANGLIST_MAX ? MJ_GANGLIST_MAX : me.nGangListCount);
    if (HasMj(me.mjGangList, count, t)) me.mjGangChoice = t;
  }
  if (sel >= 0 && pDxSound) pDxSound->PlayEffect(5);
  Redraw();
}

// While 换牌 is chosen: a click toggles the mark of the tile under it, three marks at most.
void CMj::MarkExchangeTile(int x, int y) {
  CMjPlayer& me = player[0];
  if (mjDraw->HitTestHand(x, y, me)) {
    PlayWave("Wave\\select.wav", nullptr, kSndAsync | kSndFilename);
    int n = me.HandCount();
    int sel = me.nSelect;
    if (sel >= 0 && sel <= n && sel < 15) {
      int marked = 0;
      for (int i = 0; i <= n && i < 15; ++i) marked += me.bExchangeMark[i] ? 1 : 0;
      if (me.bExchangeMark[sel])
        me.bExchangeMark[sel] = 0;
      else if (marked < 3)
        me.bExchangeMark[sel] = 1;
    }
  }
  Redraw();
}

// The 换牌 confirm: each marked tile changes places with a random tile of the undrawn wall. It acts
// only on the human's own turn with tiles left to take, so a phase left over from an earlier turn
// or game can neither divide by zero nor put a stale drawn tile into the wall.
void CMj::ConfirmExchange() {
  CMjPlayer& me = player[0];
  int n = me.HandCount();
  if (!CanHumanDiscard() || nDrawIndex < -1 || nDrawIndex >= MJ_WALL_SIZE - 1) {
    EndExchange();
    Redraw();
    return;
  }
  PlayWave("Wave\\changemj.wav", nullptr, kSndAsync | kSndFilename);
  nChoosePhase = 0;
  buttons->GetButton(BTN_EXCHANGE_OK)->bVisible = 0;
  Redraw();
  pf::srandFromTime();
  auto exchange = [&](tagMj& tile) {
    int j = pf::rand() % (MJ_WALL_SIZE - 1 - nDrawIndex) + nDrawIndex + 1;
    tagMj fromWall = IndexToMj(bWall[j]);
    bWall[j] = static_cast<uint8_t>(MjToIndex(tile));
    tile = fromWall;
  };
  for (int i = 0; i < n; ++i)
    if (me.bExchangeMark[i]) exchange(me.mjHand[i]);
  if (n < 15 && me.bExchangeMark[n] && me.bGot) exchange(me.mjGot);
  for (uint8_t& m : me.bExchangeMark) m = 0;
  Redraw();
  pf::sleepMs(500);
  me.SortMj();
  // The new tiles may bring the void suit in or take it out: judge the discard again, as after a draw.
  for (int i = 0; i <= n && i < 15; ++i) me.bCanSelect[i] = 1;
  RestrictToQue();
  Redraw();
}
