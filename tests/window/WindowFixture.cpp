/*
 * Stops a test without a display before making its folder; otherwise the folder starts empty and
 * lasts until teardown.
 */
#include "window/WindowFixture.h"

#include <unistd.h>

#include <cstdlib>

namespace gr::test {

void WindowFixture::SetUp() {
    const char* display = std::getenv("DISPLAY");
    ASSERT_TRUE(display && *display) << "the window tests need a display: run them through ctest, which starts "
                                        "Xvfb for each (tests/window/under-xvfb)";
    // Process id plus test name keeps tests running side by side out of each other's folders.
    dir = std::filesystem::temp_directory_path() /
          ("gr-window-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
}

void WindowFixture::TearDown() { std::filesystem::remove_all(dir); }

}  // namespace gr::test
