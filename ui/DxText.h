#pragma once
#include "graphics/DDraw.h"
#include "platform/Text.h"

// Text on the composition surface: fn gets a fresh text context over lpDDSPla (the 12 px font,
// opaque, black on white, as a device context comes); nothing runs while there is no surface.
template <class Fn>
void DrawOnPla(Fn&& fn) {
  if (!lpDDSPla) return;
  pf::Surface* pixels = lpDDSPla->pixels16();
  if (!pixels) return;
  pf::TextDc dc(*pixels);
  fn(dc);
}

// The game's text face: "宋体" at 12 px, weight 400 unless asked.
inline pf::LogFont SongTi(int weight = 400, bool underline = false) {
  return pf::LogFont{-12, weight, underline};
}
