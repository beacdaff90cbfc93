// Tests that need a file system of their own (a small one that fills up, a read-only one)
// run in a forked child with a mount namespace of its own, and a user namespace as well
// when the tests do not run as root, so they need no real root and the host never sees
// the mounts. The child's assertion failures are printed as they happen.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

enum class OwnMountsRun { Passed, Failed, Unavailable };

// Runs `body` in such a child and waits for it. Unavailable when this kernel or container
// allows no mount namespace, or refuses one of the mounts below.
OwnMountsRun RunWithOwnMounts(const std::function<void()>& body);

// Inside a run: mounts a tmpfs of `sizeBytes` over the directory `dir`.
void MountSmallDisk(const std::string& dir, size_t sizeBytes);
// Inside a run: makes the directory `dir` read-only (bound over itself, remounted).
void MakeReadOnly(const std::string& dir);

// Runs the body with mounts of its own, skipping the test where that is impossible.
#define RUN_WITH_OWN_MOUNTS(body)                                                       \
  do {                                                                                  \
    OwnMountsRun run_ = RunWithOwnMounts(body);                                         \
    if (run_ == OwnMountsRun::Unavailable) GTEST_SKIP() << "no mount namespace here";   \
    EXPECT_TRUE(run_ == OwnMountsRun::Passed) << "see the failures of the child above"; \
  } while (0)
