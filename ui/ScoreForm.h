#pragma once
#include <cstdint>
#include <string>

#include "ui/BitForm.h"

class CMjPlayer;
class CxImage;

// The end-of-hand sheet, SCENE_SCORE, over the table: each seat's name and balance, the winners'
// fans and how they won, the others' state at the end of the wall. Holding Space hides it.
class CScoreForm final : public CBitForm {
 public:
  CScoreForm(const std::string& picture, CMj* owner);
  ~CScoreForm();
  void Draw() override;
  void SetPos(int x, int y) override;
  void Show() override;
  int MouseDown(int x, int y) override;
  int MouseMove(int x, int y) override;
  int MouseUp(int x, int y) override;
  void OnKeyDown(uint16_t& key);
  void OnKeyUp(uint16_t& key);

  // The texts of one seat's row: name, balance, fans, extras, how, status.
  struct Row {
    std::string name, balance, fans, extras, how, status;
    std::string payer;  // the name that starts `how` when a discard paid
  };
  Row MakeRow(int seat);

  uint8_t bVisible = 1;
};

enum { SCORE_REPLAY = 0, SCORE_EXIT = 1, SCORE_HIDDEN = 2 };
