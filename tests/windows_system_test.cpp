// What the Windows build does differently underneath and must not show:
// files read as bytes, devices refused, the font only beside the .exe, and
// the headless run's streams with LF line ends.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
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

namespace {

// A resource of vovorev.exe, read without running it.
std::string exe_resource(LPCWSTR type, LPCWSTR name) {
    const std::wstring path = fs::absolute(VOVOREV_BINARY).wstring();
    const HMODULE exe =
        LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (exe == nullptr) return "";
    std::string bytes;
    if (const HRSRC found = FindResourceW(exe, name, type)) {
        const HGLOBAL loaded = LoadResource(exe, found);
        const char* data = static_cast<const char*>(LockResource(loaded));
        if (data != nullptr) bytes.assign(data, SizeofResource(exe, found));
    }
    FreeLibrary(exe);
    return bytes;
}

// UTF-16 text as the version resource stores it.
std::string utf16(const std::string& ascii) {
    std::string out;
    for (const char c : ascii) out += std::string{c, '\0'};
    return out;
}

// A GUI program: Explorer opens no console for it.
TEST(WindowsExe, IsAGuiProgram) {
    const std::string exe = slurp(fs::absolute(VOVOREV_BINARY));
    ASSERT_GT(exe.size(), sizeof(IMAGE_DOS_HEADER));
    IMAGE_DOS_HEADER dos;
    std::memcpy(&dos, exe.data(), sizeof dos);
    ASSERT_LT(std::size_t(dos.e_lfanew) + sizeof(IMAGE_NT_HEADERS64), exe.size());
    IMAGE_NT_HEADERS64 nt;
    std::memcpy(&nt, exe.data() + dos.e_lfanew, sizeof nt);
    EXPECT_EQ(nt.Signature, DWORD(IMAGE_NT_SIGNATURE));
    EXPECT_EQ(nt.OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
}

TEST(WindowsExe, CarriesItsIconVersionAndPerMonitorDpiManifest) {
    const std::string manifest = exe_resource(MAKEINTRESOURCEW(24), MAKEINTRESOURCEW(1));
    EXPECT_NE(manifest.find("PerMonitorV2"), std::string::npos) << manifest;
    EXPECT_NE(manifest.find("true/pm"), std::string::npos) << manifest;
    const std::string version = exe_resource(MAKEINTRESOURCEW(16), MAKEINTRESOURCEW(1));
    EXPECT_NE(version.find(utf16(VOVOREV_VERSION)), std::string::npos) << "the project's version";
    EXPECT_NE(version.find(utf16("Vovorev 1 - TALVERNIQUADORE")), std::string::npos);
    const std::string icons = exe_resource(MAKEINTRESOURCEW(14), MAKEINTRESOURCEW(1));
    ASSERT_GE(icons.size(), 6u);
    EXPECT_EQ(icons[4], 4) << "four sizes in the icon group";
}

}  // namespace
