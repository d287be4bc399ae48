#include "ui/ItemForm.h"

#include "CxImage/CxImage.h"
#include "core/Mj.h"
#include "graphics/Picture.h"
#include "platform/Path.h"
#include "ui/DxText.h"
#include "ui/Forms.h"

namespace {
// The window's picture, one for the run.
CxImage* pItemImage = nullptr;

// The tips name the price that the items really cost.
const char* const kTips[3] = {
    "换牌：选择你不需要的牌和长城中的麻将进行互换。价格：100金币",
    "千里眼：看到对方三家的麻将牌。价格：100金币",
    "隐形牌：打出去的牌其他三家不能吃、碰、杠、胡。价格：100金币",
};
}  // namespace

CItemForm::CItemForm(const std::string& picture, CMj* owner) : CBitForm(picture, owner) {
  SetSurfaceColorKey(&lpBackground);
  const std::string dir = pf::programFolder() + "Graphic\\itemwin\\";
  buttons.Add(dir + "huanpai.bmp", "");
  buttons.Add(dir + "qianliyan.bmp", "");
  buttons.Add(dir + "yinxingpai.bmp", "");
  for (int i = 0; i < 3; ++i) buttons.GetButton(i)->strTip = kTips[i];
  pItemImage = new CxImage();
  pItemImage->Load((pf::programFolder() + "graphic\\itemwin\\bg.png").c_str(), CXIMAGE_FORMAT_PNG);
  SetPos((800 - rcBackground.right) / 2, 500 - rcBackground.bottom);
}

CItemForm::~CItemForm() {
  delete pItemImage;
  pItemImage = nullptr;
}

void CItemForm::SetPos(int x, int y) {
  CBitForm::SetPos(x, y);
  buttons.SetPos(ITEM_EXCHANGE, x + 10, y + 35);
  buttons.SetPos(ITEM_SHOW, x + 94, y + 35);
  buttons.SetPos(ITEM_HIDE, x + 178, y + 35);
}

void CItemForm::Show() {
  nCurrentScene = SCENE_ITEMS;
  // A disabled button hears no move, so a hover left from the last opening would keep its tip up.
  for (int i = 0; i < 3; ++i) buttons.GetButton(i)->bHover = buttons.GetButton(i)->bPressed = 0;
  if (pOwner) {
    CMjPlayer& me = *pOwner->GetPlayer(0);
    const int32_t left[3] = {me.nItemExchange, me.nItemShow, me.nItemHide};
    for (int i = 0; i < 3; ++i) buttons.GetButton(i)->bEnabled = left[i] > 0 ? 1 : 0;
    pOwner->Redraw();
  }
}

void CItemForm::Hide() {
  nCurrentScene = SCENE_TABLE;
  if (pOwner) pOwner->Redraw();
}

void CItemForm::Draw() {
  DrawOnPla([&](pf::TextDc& dc) {
    if (pItemImage && pItemImage->IsValid()) pItemImage->Draw(&dc, nX, nY);
  });
  buttons.Draw();
}

int CItemForm::MouseDown(int x, int y) {
  int index = buttons.MouseDown(x, y);
  if (index >= 0) {
    if (pOwner) pOwner->Redraw();
    return index;
  }
  // A disabled button takes no press, so its area counts as off the buttons.
  Hide();
  return -1;
}

int CItemForm::MouseMove(int x, int y) {
  return ButtonMouseMove(x, y);
}

int CItemForm::MouseUp(int x, int y) {
  int index = buttons.MouseUp(x, y);
  if (index < 0 || !pOwner) return index;
  // The window closes before the item acts, so a refusal shows over the bare table.
  Hide();
  if (index == ITEM_EXCHANGE) pOwner->UseExchangeItem();
  if (index == ITEM_SHOW) pOwner->UseShowItem();
  if (index == ITEM_HIDE) pOwner->UseHideItem();
  return index;
}
