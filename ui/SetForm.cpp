/*
 * Runs the settings panel. Its seven checkboxes copy the owner's switches, the CHu rules and the
 * full-screen flag each time it opens, and they are written back only on Apply. The volume and
 * speed sliders take effect while dragged. Their values are read from SET.ini at construction and
 * written back at destruction. Show remembers the scene it was opened from, and Hide returns to
 * it.
 */
#include "ui/SetForm.h"

#include <string>

#include "core/Hu.h"
#include "core/Mj.h"
#include "graphics/Picture.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "ui/BitCheckBox.h"
#include "ui/DxSound.h"
#include "ui/DxTrackBar.h"
#include "ui/Forms.h"

namespace {
std::string SetIni() { return pf::programFolder() + "SET.ini"; }

// A stored slider value: 0 to 19 is taken; anything else leaves 20.
int StoredSlider(const char* section, const char* key) {
  int v = pf::Profile::getInt(SetIni(), section, key, 20);
  // A missing key gives the default of 20. A stored 25 or -1 also becomes 20, while a stored 19 is
  // kept.
  return v >= 0 && v < 20 ? v : 20;
}
}  // namespace

CSetForm::CSetForm(const std::string& picture, CMj* owner) : CBitForm(picture, owner) {
  SetSurfaceColorKey(&lpBackground);
  const std::string dir = pf::programFolder() + "Graphic\\NewStyle\\OptionForm\\";
  buttons.Add(dir + "Restart.bmp", "");
  buttons.Add(dir + "Exit.bmp", "");
  // The reference lets the loop store each new checkbox into the array.
  for (CBitCheckBox*& box : pSwitch) box = new CBitCheckBox(dir + "checkbox1.bmp", dir + "checkbox2.bmp");
  pVolume = new CDxTrackBar(dir + "key.bmp");
  pSpeed = new CDxTrackBar(dir + "key.bmp");
  // The override places the switches and sliders, so they must exist before this call.
  SetPos((800 - rcBackground.right) / 2, (600 - rcBackground.bottom) / 2);
  pVolume->nValue = StoredSlider("Volume", "Sound");
  pSpeed->nValue = StoredSlider("Window", "Speed");
  // The stored values act at once: the volume only when a sound object exists, and the claim pause
  // always.
  if (pDxSound) ApplyVolume();
  ApplySpeed();
}

CSetForm::~CSetForm() {
  pf::Profile::Batch batch(CMj::SettingsNotSaved);  // both sliders in one write
  pf::Profile::writeString(SetIni(), "Volume", "Sound", std::to_string(pVolume->nValue));
  pf::Profile::writeString(SetIni(), "Window", "Speed", std::to_string(pSpeed->nValue));
  for (CBitCheckBox* box : pSwitch) delete box;
  delete pVolume;
  delete pSpeed;
}

void CSetForm::ApplyVolume() {
  // Examples: a value of 20 gives 0, 10 gives -2500 and 0 gives -5000.
  if (pDxSound) pDxSound->SetVolume(VolumeOf(pVolume->nValue));
}

void CSetForm::ApplySpeed() {
  // Examples: a value of 20 gives a 100 ms pause, 10 gives 600 and 0 gives 1100.
  if (pOwner) pOwner->nSpeedDelay = SpeedDelayOf(pSpeed->nValue);
}

void CSetForm::SetPos(int x, int y) {
  CBitForm::SetPos(x, y);
  buttons.SetPos(SET_APPLY, x + 20, y + 239);
  buttons.SetPos(SET_CLOSE, x + 179, y + 239);
  // Row i holds the offset of switch i in the SW_ order; for example, SW_FULLSCREEN (5) sits at
  // (98, 203).
  static const int kSwitch[7][2] = {{98, 100}, {225, 100}, {225, 135}, {225, 203},
                                    {225, 169}, {98, 203},  {98, 135}};
  for (int i = 0; i < 7; ++i) pSwitch[i]->SetPos(x + kSwitch[i][0], y + kSwitch[i][1]);
  // Each slider gets its span relative to the panel, so moving the panel moves the sliders too.
  pVolume->SetRange(x + 18, x + 120, y + 68);
  pSpeed->SetRange(x + 143, x + 250, y + 68);
}

void CSetForm::Draw() {
  if (lpBackground) AlphaBltSurface(lpBackground, nX, nY, 0, 0, rcBackground.right, rcBackground.bottom, 240);
  buttons.Draw();
  for (CBitCheckBox* box : pSwitch) box->Draw();
  pVolume->Draw();
  pSpeed->Draw();
}

void CSetForm::Show() {
  if (pOwner) {
    pSwitch[SW_ANIMATE]->bChecked = pOwner->GetAnimate();
    pSwitch[SW_RAIN]->bChecked = pOwner->GetRain();
    pSwitch[SW_BROOD]->bChecked = pOwner->GetBrood();
    pSwitch[SW_YUYIN]->bChecked = pOwner->bYuYin;
  }
  // The rule switches come from CHu, so they are filled in even without an owner.
  pSwitch[SW_19]->bChecked = CHu::Get19();
  pSwitch[SW_258]->bChecked = CHu::Get258();
  pSwitch[SW_FULLSCREEN]->bChecked = bFullScreen;
  // The current scene is saved before it is replaced, so Hide returns to the table or the title
  // menu as the case may be.
  nReturnScene = nCurrentScene;
  nCurrentScene = SCENE_SETTINGS;
  if (pOwner) pOwner->Redraw();
}

void CSetForm::Hide() {
  nCurrentScene = nReturnScene;
  if (pOwner) pOwner->Redraw();
}

int CSetForm::MouseDown(int x, int y) {
  // The sliders, the buttons and the switches each see the press. The loop stops at the first
  // checkbox that takes the click, so at most one switch toggles.
  pVolume->MouseDown(x, y);
  pSpeed->MouseDown(x, y);
  int index = ButtonMouseDown(x, y);
  for (CBitCheckBox* box : pSwitch)
    if (box->Click(x, y)) break;
  if (pOwner) pOwner->Redraw();
  return index;
}

int CSetForm::MouseMove(int x, int y) {
  int index = buttons.MouseMove(x, y);
  bool changed = index >= 0;
  // Slider changes take effect here, while dragging, unlike the switches, which wait for Apply.
  if (pSpeed->MouseMove(x, y)) {
    ApplySpeed();
    changed = true;
  }
  if (pVolume->MouseMove(x, y)) {
    ApplyVolume();
    changed = true;
  }
  if (changed && pOwner) pOwner->Redraw();
  return index;
}

int CSetForm::MouseUp(int x, int y) {
  // Both sliders are released on any mouse-up, wherever it lands.
  pVolume->MouseUp();
  pSpeed->MouseUp();
  int index = buttons.MouseUp(x, y);
  if (index == SET_APPLY) {
    if (pOwner) {
      pOwner->SetAnimate(pSwitch[SW_ANIMATE]->bChecked);
      pOwner->SetBrood(pSwitch[SW_BROOD]->bChecked);
      pOwner->SetRain(pSwitch[SW_RAIN]->bChecked);
    }
    CHu::Set19(pSwitch[SW_19]->bChecked);
    CHu::Set258(pSwitch[SW_258]->bChecked);
    if (pOwner) pOwner->bYuYin = pSwitch[SW_YUYIN]->bChecked;
    if (pDxSound) pDxSound->SetVoiceOn(pSwitch[SW_YUYIN]->bChecked);
    Hide();
    uint8_t wasFullScreen = bFullScreen;
    // The screen mode is switched only when the box disagrees with the current flag.
    if (pSwitch[SW_FULLSCREEN]->bChecked != wasFullScreen && pOwner) pOwner->SwitchScreenMode();
  } else if (index == SET_CLOSE) {
    // Close leaves the switch edits unapplied, and the next Show reloads the boxes. Slider moves
    // have already taken effect.
    Hide();
  }
  return index;
}
