// WebDriver can drive the program only when it is the test build started with
// --automation: the user's build refuses the switch.
#include <gtest/gtest.h>
#include <signal.h>

#include "desktop_program.hpp"

namespace quillora::desktop {
namespace {

TEST(Automation, IsOffWithoutTheSwitch) {
  Profile profile;
  const RunRecord record(profile.home() / "run-without-automation");
  std::filesystem::create_directories(record.folder());
  // Whatever happens below, no program outlives the test.
  struct EndProgram {
    const RunRecord& record;
    ~EndProgram() {
      if (record.status()) return;
      try {
        kill(record.pid(1s), SIGTERM);
        record.wait_for_status(10s);
      } catch (const std::exception&) {
        // it never started
      }
    }
  } end_program{record};
  {
    WebDriverProcess driver(launch_environment(profile, record));
    // With the switch a session comes in well under a second; without it the
    // program never accepts one, so the driver gives none.
    EXPECT_THROW(Session(driver, launch_capabilities({}), 15s), WebDriverError);
    // The program itself runs, shows its window and closes as usual.
    const pid_t program = record.pid();
    EXPECT_NO_THROW(visible_window(program));
    EXPECT_FALSE(record.status().has_value());
    press_keys(program, "ctrl+w");
    EXPECT_EQ(record.wait_for_status(30s), "exit 0");
  }
}

// Another local user who reaches the display would attach to the user's program
// as the tests attach to theirs: it refuses the switch and ends at once.
TEST(Automation, IsNotInTheUsersProgram) {
  Profile profile;
  const RunRecord record(profile.home() / "run-of-the-users-program");
  std::filesystem::create_directories(record.folder());
  auto environment = launch_environment(profile, record);
  environment["QUILLORA_PROGRAM"] = QUILLORA_PROGRAM_PATH;
  WebDriverProcess driver(std::move(environment));
  EXPECT_THROW(Session(driver, launch_capabilities({"--automation"}), 5s), WebDriverError);
  EXPECT_EQ(record.wait_for_status(10s), "exit 2");
}

}  // namespace
}  // namespace quillora::desktop
