#pragma once
#include <cstdint>
#include <string>

#include "ui/BitForm.h"

class CBitCheckBox;
class CDxEdit;

// One of the 18 characters a seat can show: its display name and sex (1 male, 0 female). The
// face pictures are graphic\inputname\face<n>.bmp with n = index + 1.
struct tagCharacter {
  const char* szName;
  uint8_t bSex;
};
constexpr int MJ_CHARACTER_COUNT = 18;
extern const tagCharacter MjCharacters[MJ_CHARACTER_COUNT];

// The name and opponent choice, SCENE_NAME, before a new game: the human's name, a character for
// each seat and six rule switches. OK or Enter in the name box starts the game.
class CInputNameDlg final : public CBitForm {
 public:
  explicit CInputNameDlg(CMj* owner);
  ~CInputNameDlg();
  void Draw() override;
  void Hide() override;
  void SetPos(int x, int y) override;
  void Show() override;
  int MouseDown(int x, int y) override;
  int MouseMove(int x, int y) override;
  int MouseUp(int x, int y) override;
  // A typed byte: to the name box; Enter confirms.
  int OnChar(uint8_t key);

  // Writes [Avatar], hands name, characters and rules to the game and starts it.
  void Confirm();

  CDxEdit* pNameEdit = nullptr;
  // Brood, Rain, "258", "19", DingQue, ZimoJia.
  CBitCheckBox* pRule[6] = {};
  CBitButton* pFace[MJ_CHARACTER_COUNT] = {};
  int32_t nFirstFace = 0;   // 0 to 11: the first of the seven faces shown
  int32_t nEditSeat = 0;    // the seat a face click assigns
  int32_t nSeatCharacter[4] = {};

 private:
  void PlaceFaces();
  void ApplyCharacters();
  void NameFromCharacter(int character);
};

enum { INPUT_OK = 0, INPUT_FACES_LEFT = 1, INPUT_FACES_RIGHT = 2, INPUT_SEAT1_DOWN = 3 };
enum { RULE_BROOD = 0, RULE_RAIN, RULE_258, RULE_19, RULE_DINGQUE, RULE_ZIMOJIA };
