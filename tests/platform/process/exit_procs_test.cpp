// The exit procedures: each runs once, the last added first, so that what was started last
// (the screen over the console, the tables over the file services) is ended first.
#include <gtest/gtest.h>

#include <string>

#include "platform/process/program_exit.h"

namespace {

std::string ran;

void EndFirst() {
  ran += "1";
}
void EndSecond() {
  ran += "2";
}
void EndThird() {
  ran += "3";
}

class ExitProcs : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ForgetExitProcs();
    ran.clear();
  }
  void TearDown() override { platform::ForgetExitProcs(); }
};

TEST_F(ExitProcs, RunLastAddedFirstEachOnce) {
  platform::AddExitProc(&EndFirst);
  platform::AddExitProc(&EndSecond);
  platform::AddExitProc(&EndFirst);  // added already: keeps its place
  platform::AddExitProc(&EndThird);
  platform::RunExitProcs();
  EXPECT_EQ(ran, "321");
  platform::RunExitProcs();
  EXPECT_EQ(ran, "321") << "a second end runs nothing again";
}

}  // namespace
