#include "core/MjPlayer.h"
#include <gtest/gtest.h>
