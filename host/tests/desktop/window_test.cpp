// The one main window: its size, place, title and minimum size.
#include <gtest/gtest.h>

#include "desktop_program.hpp"

namespace quillora::desktop {
namespace {

using MainWindow = DesktopTest;

TEST_F(MainWindow, OpensWithItsInnerSizeCentredOnTheScreenUnderItsTitle) {
  const json view = program->run(
      "return {width: innerWidth, height: innerHeight, screenWidth: screen.width, screenHeight: screen.height};");
  EXPECT_EQ(view["width"], 1280);
  EXPECT_EQ(view["height"], 800);

  const WindowRect frame = program->session().window_rect();
  EXPECT_NEAR(frame.x + frame.width / 2.0, view["screenWidth"].get<double>() / 2, 1.0);
  EXPECT_NEAR(frame.y + frame.height / 2.0, view["screenHeight"].get<double>() / 2, 1.0);

  const auto title = run_tool({"xdotool", "getwindowname", std::to_string(visible_window(program->pid()))});
  EXPECT_EQ(title.output, "Quillora - AI SEO & Multi-Channel Script Writer\n");
}

TEST_F(MainWindow, CannotBeMadeSmallerThan960By640) {
  // The menu bar sits above the page; sizes below are the page's own.
  const int menu_height = program->run("return outerHeight - innerHeight;");
  struct Case {
    int width, height;                    // asked for
    int expected_width, expected_height;  // what the page gets
  };
  const Case cases[] = {
      {500, 400, 960, 640},      // far too small
      {959, 639, 960, 640},      // one pixel below the minimum
      {960, 640, 960, 640},      // the minimum itself
      {1000, 700, 1000, 700},    // between minimum and default
      {1600, 1000, 1600, 1000},  // larger than the default: no maximum
  };
  for (const auto& size : cases) {
    SCOPED_TRACE(testing::Message() << "asked for " << size.width << " x " << size.height);
    const WindowRect frame = program->session().set_window_rect(size.width, size.height + menu_height);
    EXPECT_EQ(frame.width, size.expected_width);
    EXPECT_EQ(frame.height, size.expected_height + menu_height);
    EXPECT_TRUE(program->wait_until("innerWidth === " + std::to_string(size.expected_width) +
                                    " && innerHeight === " + std::to_string(size.expected_height)));
  }
}

}  // namespace
}  // namespace quillora::desktop
