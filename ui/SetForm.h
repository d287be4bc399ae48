#pragma once
#include <cstdint>

#include "ui/BitForm.h"

class CBitCheckBox;
class CDxTrackBar;

// The settings panel, SCENE_SETTINGS, over the table or the title menu: seven switches that act
// when applied, and the volume and speed sliders that act while dragged and are kept in SET.ini.
class CSetForm final : public CBitForm {
 public:
  CSetForm(const std::string& picture, CMj* owner);
  ~CSetForm();
  void Draw() override;
  void Hide() override;
  void SetPos(int x, int y) override;
  void Show() override;
  int MouseDown(int x, int y) override;
  int MouseMove(int x, int y) override;
  int MouseUp(int x, int y) override;

  // In member order: animation, Rain, Brood, "19", "258", full screen, dialect voice.
  CBitCheckBox* pSwitch[7] = {};
  CDxTrackBar* pVolume = nullptr;
  CDxTrackBar* pSpeed = nullptr;
  uint8_t nReturnScene = SCENE_TABLE;  // the scene the panel was opened from

  // DirectSound volume (hundredths of a dB) and the claim pause (ms) of a slider value 0 to 20.
  static int32_t VolumeOf(int value) { return 250 * value - 5000; }
  static int32_t SpeedDelayOf(int value) { return (20 - value) * 50 + 100; }

 private:
  void ApplyVolume();
  void ApplySpeed();
};

enum { SET_APPLY = 0, SET_CLOSE = 1 };
enum { SW_ANIMATE = 0, SW_RAIN, SW_BROOD, SW_19, SW_258, SW_FULLSCREEN, SW_YUYIN };
