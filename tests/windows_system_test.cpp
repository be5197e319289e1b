// What the Windows build does differently underneath and must not show:
// files read as bytes, devices refused, the font only beside the .exe, and
// the headless run's streams with LF line ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/screen/graphics_state.h"
#include "platform/screen/stroked_font.h"
#include "platform/system/system.h"
#include "tests/program_runner.h"

namespace {

namespace fs = std::filesystem;
using testing_program::Outcome;
using testing_program::slurp;

TEST(WindowsSystem, FilesAreReadAsBytesAndDevicesAreRefused) {
    const fs::path file = fs::temp_directory_path() / "vovorev-bytes.bin";
    const std::string bytes("line\r\nend\x1a after\0zero\n", 22);
    std::ofstream(file, std::ios::binary) << bytes;
    std::string got;
    ASSERT_TRUE(platform::os::read_regular_file(file.string(), 100, got));
    EXPECT_EQ(got, bytes) << "no CR LF turned into LF, no stop at Ctrl+Z";
    EXPECT_FALSE(platform::os::read_regular_file(file.string(), bytes.size() - 1, got)) << "over the limit";
    fs::remove(file);
    for (const char* device : {"NUL", "CON", "\\\\.\\NUL"})
        EXPECT_FALSE(platform::os::read_regular_file(device, 100, got)) << device;
    EXPECT_FALSE(platform::os::read_regular_file(fs::temp_directory_path().string(), 100, got)) << "a folder";
}

TEST(WindowsSystem, TheExecutablesFolderIsWhereItIs) {
    const std::string folder = platform::os::executable_folder();
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(fs::exists(fs::path(folder) / "vovorev_windows_tests.exe")) << folder;
    EXPECT_TRUE(platform::os::path_exists(folder));
    EXPECT_FALSE(platform::os::path_exists(folder + "\\no-such-file"));
}

TEST(WindowsSystem, TheFontBesideTheExecutableIsFound) {
    platform::stroked_font_set_search_folder("no-such-folder");
    platform::stroked_font_reset_for_tests();
    EXPECT_TRUE(platform::stroked_font_ready());
    platform::stroked_font_set_search_folder("");
    platform::stroked_font_reset_for_tests();
}

class WindowsRun : public testing_program::ProgramRun {};

// The menu's text is in the stroked font: a copy of the .exe without the
// font beside it draws it otherwise, although wine shows the host's
// /usr/share/hershey-fonts to a program that would look there.
TEST_F(WindowsRun, TheFontIsLookedForBesideTheExeOnly) {
    const std::string script = "key alt+f1\nsnap menu.png\nkey esc\nkey alt+f4\n";
    ASSERT_EQ(run_script(script).status, 0);
    const std::string with_font = slurp(dir_ / "menu.png");
    fs::create_directories(dir_ / "alone");
    fs::copy_file(binary_, dir_ / "alone" / "vovorev.exe");
    binary_ = (dir_ / "alone" / "vovorev.exe").string();
    ASSERT_EQ(run_script(script).status, 0);
    const std::string without_font = slurp(dir_ / "menu.png");
    ASSERT_FALSE(with_font.empty());
    EXPECT_NE(without_font, with_font);
}

TEST_F(WindowsRun, StreamsHaveLfLineEndsAndTheStatusesOfLinux) {
    Outcome r = run({}, "", {"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Usage: vovorev"), std::string::npos);
    EXPECT_EQ(r.out.find('\r'), std::string::npos);
    r = run({}, "", {"--no-such-option"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "vovorev: unknown option '--no-such-option'\nTry 'vovorev --help' for more information.\n");
    r = run_script("expect 0 0 15\nkey alt+f4\n");
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err.find('\r'), std::string::npos) << r.err;
    EXPECT_NE(r.err.find('\n'), std::string::npos) << r.err;
}

}  // namespace
