#pragma once
// What every window test starts with: a display (the test's own Xvfb, started
// by tests/window/under-xvfb; without one the test fails and says so) and a
// fresh temporary folder, removed afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace gr::test {

class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path dir;  // the test's own folder
};

}  // namespace gr::test
