#pragma once

#include "ui/BitForm.h"

class CxImage;

// The question, SCENE_NEW_GAME, before a new game replaces an occupied slot: OK goes on to the name
// dialog, Cancel back to the slots. Its keyed BMP only sizes it; the PNG is what shows.
class CNewGameDlg final : public CBitForm {
 public:
  CNewGameDlg(const std::string& picture, CMj* owner);
  ~CNewGameDlg();
  void Draw() override;
  void Hide() override;
  void SetPos(int x, int y) override;
  void Show() override;
  int MouseDown(int x, int y) override;
  int MouseMove(int x, int y) override;
  int MouseUp(int x, int y) override;

  CxImage* pImage = nullptr;
};

enum { NEWGAME_OK = 0, NEWGAME_CANCEL = 1 };
