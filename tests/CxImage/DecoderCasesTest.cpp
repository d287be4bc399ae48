// Behaviours of the decoders that files from other tools do not show: hand-made files.
#include <gtest/gtest.h>

#include "CxImage/CxImage.h"
#include "ImageTestUtil.h"

namespace {
}  // namespace
