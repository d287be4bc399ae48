#pragma once

#include "ui/BitForm.h"

// The item window, SCENE_ITEMS, over the table: one button for each of 换牌, 千里眼 and 隐形牌,
// enabled while the human still has that item this hand. A press off the buttons closes it.
class CItemForm final : public CBitForm {
 public:
  CItemForm(const std::string& picture, CMj* owner);
  ~CItemForm();
  void Draw() override;
  void Hide() override;
  void SetPos(int x, int y) override;
  void Show() override;
  int MouseDown(int x, int y) override;
  int MouseMove(int x, int y) override;
  int MouseUp(int x, int y) override;
};

enum { ITEM_EXCHANGE = 0, ITEM_SHOW = 1, ITEM_HIDE = 2 };
