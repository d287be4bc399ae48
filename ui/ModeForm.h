#pragma once
#include <cstdint>

#include "ui/BitForm.h"

// The title menu, SCENE_MENU: play, settings, the maker's page, about and quit, over a logo that
// plays once and a figure that loops. The game's menu timer steps the animation.
class CModeForm final : public CBitForm {
 public:
  explicit CModeForm(CMj* owner);
  ~CModeForm();
  void Draw() override;
  // Draws only what lies inside `part` of the frame, the rest being as last drawn; false when
  // that cannot be done and the whole frame has to be drawn.
  bool DrawPart(const RECT& part);
  // Where the logo or the figure shows now.
  RECT PictureRect() const;
  void Hide() override {}  // another screen's Show leaves the menu
  void SetPos(int x, int y) override;
  void Show() override;
  int MouseDown(int x, int y) override;
  int MouseMove(int x, int y) override;
  int MouseUp(int x, int y) override;

  int32_t nFrame = 0;  // 0 to 11
  int32_t nHold = 0;   // ticks spent on the last frame
  int32_t nTick = 0;   // ticks since the last step
  uint8_t bLogoPhase = 1;

 private:
  // The background and the logo or the figure, inside `clip`.
  void DrawPicture(const RECT& clip);
};

// The about picture covers the whole menu until the next press.
extern uint8_t bAboutShown;

// Button indices of the menu.
enum { MODE_QUIT = 0, MODE_ABOUT = 1, MODE_PLAY = 2, MODE_HOME = 3, MODE_HIDDEN = 4, MODE_SETTINGS = 5 };
