#pragma once
#include <cstdint>

#include "ui/BitForm.h"

// The save slots, SCENE_SLOTS: a new-game and a load button for each of five slots, and a close
// button back to the title menu. The slot chosen here last is the one the running game saves to.
class CWelComForm final : public CBitForm {
 public:
  explicit CWelComForm(CMj* owner);
  void Hide() override;
  void SetPos(int x, int y) override;
  void Show() override;
  int MouseDown(int x, int y) override;
  int MouseMove(int x, int y) override;
  int MouseUp(int x, int y) override;

  // Reads which slot files exist, and enables and captions the load buttons to match.
  void RefreshSlots();

  uint8_t bOccupied[5] = {};
  int32_t nCurrentSlot = 1;  // 1 to 5: the slot the running game is saved to
};

// Button indices: new game in slot n is n - 1, load slot n is n + 5.
enum { WELCOM_NEW = 0, WELCOM_CLOSE = 5, WELCOM_LOAD = 6 };

// "Save\n.cmj" in the program folder.
std::string SlotPath(int slot);
