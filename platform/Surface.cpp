/*
 * Constructs black surfaces, clamping negative sizes to zero with pitch equal to width, and fills
 * every pixel with one value.
 */
#include "platform/Surface.h"

#include <algorithm>

namespace pf {

Surface::Surface(int w, int h)
    : width(std::max(w, 0)),
      height(std::max(h, 0)),
      pitch(std::max(w, 0)),
      pixels(static_cast<size_t>(std::max(w, 0)) * static_cast<size_t>(std::max(h, 0)), 0) {}

void Surface::fill(uint16_t value) { std::fill(pixels.begin(), pixels.end(), value); }

}  // namespace pf
