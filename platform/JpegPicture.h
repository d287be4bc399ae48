#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/Bitmap.h"

namespace pf {

// A JPEG file held as read, decoded when assigned to a bitmap (full size, the accurate integer
// transform, fancy upsampling: libjpeg's defaults).
class JpegPicture {
 public:
  bool loadFromFile(std::string_view gamePath, std::string* error = nullptr);
  void loadFromMemory(const uint8_t* data, size_t size) { bytes_.assign(reinterpret_cast<const char*>(data), size); }
  bool empty() const { return bytes_.empty(); }
  // Decodes into out (24-bit RGB); false with a reason for data libjpeg refuses, out then empty.
  bool decodeTo(Bitmap& out, std::string* error = nullptr) const;
  // Decodes row by row, handing each row of 24-bit RGB to `row` once the size is known through
  // `size`: no whole RGB copy of the picture is kept. False as for decodeTo; rows may have gone.
  bool decodeRows(const std::function<bool(int w, int h)>& size,
                  const std::function<void(int y, const uint8_t* rgb)>& row, std::string* error = nullptr) const;

 private:
  std::string bytes_;
};

}  // namespace pf
