#pragma once
#include <cstdint>
#include <string>

#include "graphics/DDraw.h"

// A slider: a thumb dragged along a track that the screen's background draws. Values 0 to 20.
class CDxTrackBar {
 public:
  explicit CDxTrackBar(const std::string& thumb);
  ~CDxTrackBar();
  CDxTrackBar(const CDxTrackBar&) = delete;
  CDxTrackBar& operator=(const CDxTrackBar&) = delete;

  // The track's x range and the thumb's y; the step follows from the thumb's width.
  void SetRange(int left, int right, int top);
  bool MouseDown(int x, int y);
  bool MouseMove(int x, int y);
  void MouseUp() { bGrabbed = 0; }
  void Draw();
  int ThumbX() const { return nLeft + nStep * nValue; }
  bool HitTest(int x, int y) const;

  LPDIRECTDRAWSURFACE lpThumb = nullptr;
  RECT rcThumb{0, 0, 0, 0};
  int32_t nStep = 1;
  int32_t nLeft = 0, nRight = 0;
  int32_t nTop = 0;
  int32_t nHeight = 0;
  int32_t nMax = 20;
  int32_t nValue = 20;
  uint8_t bGrabbed = 0;
};
