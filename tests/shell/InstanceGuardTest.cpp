#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/InstanceGuard.h"
#include "support/TempDir.h"

// Each guard opens the lock file on its own, so a second guard in the same process sees the
// first exactly as a second copy of the program would.
TEST(InstanceGuard, SecondHolderSeesTheFirstUntilItLetsGo) {
  TempProgramDir dir;
  setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
  EXPECT_EQ(pf::InstanceGuard::lockPath("Davevuderodezir"), (dir.path() / "Davevuderodezir.lock").string());
  {
    pf::InstanceGuard first("Davevuderodezir");
    ASSERT_TRUE(first.held());
    EXPECT_FALSE(first.alreadyRunning());

    pf::InstanceGuard second("Davevuderodezir");
    EXPECT_TRUE(second.alreadyRunning());
    EXPECT_FALSE(second.held());

    pf::InstanceGuard other("AnotherName");
    EXPECT_TRUE(other.held()) << "names are independent";

    first.release();
    pf::InstanceGuard third("Davevuderodezir");
    EXPECT_TRUE(third.held());
  }
  pf::InstanceGuard afterScope("Davevuderodezir");
  EXPECT_TRUE(afterScope.held()) << "destruction lets the name go";
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_NE(pf::InstanceGuard::lockPath("Davevuderodezir").find("Davevuderodezir-"), std::string::npos);
}
