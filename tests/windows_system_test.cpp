// What the Windows build does differently underneath and must not show:
// files read as bytes, devices refused, the font only beside the .exe, and
// the headless run's streams with LF line ends.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/screen/graphics_state.h"
#include "platform/screen/stroked_font.h"
#include "platform/system/system.h"
#include "tests/program_runner.h"

namespace {

namespace fs = std::filesystem;
using testing_program::Outcome;
using testing_program::slurp;

// The sample holds what a text-mode read would change: a CR LF pair, a Ctrl+Z, which text mode can
// take for the end of the file, and a zero byte.
TEST(WindowsSystem, FilesAreReadAsBytesAndDevicesAreRefused) {
    const fs::path file = fs::temp_directory_path() / "vovorev-bytes.bin";
    // The length is given because the text has a zero inside: without it the string would end
    // after "after", at 16 bytes instead of 22.
    const std::string bytes("line\r\nend\x1a after\0zero\n", 22);
    // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
    // closed before it is read back.
    std::ofstream(file, std::ios::binary) << bytes;
    std::string got;
    ASSERT_TRUE(platform::os::read_regular_file(file.string(), 100, got));
    EXPECT_EQ(got, bytes) << "no CR LF turned into LF, no stop at Ctrl+Z";
    // With a limit of 21, a file of 22 bytes is refused, not cut short.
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

// The search folder named here does not exist, so a font that is ready must have come from
// somewhere else.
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
    // Both runs write menu.png in the same folder, so the first picture is read before the second
    // run replaces it.
    const std::string with_font = slurp(dir_ / "menu.png");
    fs::create_directories(dir_ / "alone");
    fs::copy_file(binary_, dir_ / "alone" / "vovorev.exe");
    binary_ = (dir_ / "alone" / "vovorev.exe").string();
    ASSERT_EQ(run_script(script).status, 0);
    const std::string without_font = slurp(dir_ / "menu.png");
    // An empty first picture would differ from any real one and let the comparison below pass for
    // nothing.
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
    // The corner pixel is not white, so this expectation fails on purpose and puts a message on
    // standard error.
    r = run_script("expect 0 0 15\nkey alt+f4\n");
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err.find('\r'), std::string::npos) << r.err;
    // A line end must be there at all, or the check for no CR would also pass on empty output.
    EXPECT_NE(r.err.find('\n'), std::string::npos) << r.err;
}

// Paths outside ASCII reach the system whole (UTF-16): the script read, the
// snap and the recording made under the names given, the recording
// replayed from its own.
TEST_F(WindowsRun, PathsOutsideAsciiAreReadAndWrittenUnderTheirNames) {
    const std::string script = "\xc3\xa9t\xc3\xa9 \xe8\x84\x9a\xe6\x9c\xac.vsc";  // "été 脚本.vsc"
    const std::string snap = "\xe7\x94\xbb\xe9\x9d\xa2-\xc3\xa9.png";             // "画面-é.png" (a script's word)
    const std::string recording = "\xe5\xbd\x95\xe9\x9f\xb3 \xc3\xa9.vsc";        // "录音 é.vsc"
    std::ofstream(dir_ / fs::u8path(script), std::ios::binary) << "click 300 300\nsnap " << snap << "\nkey alt+f4\n";
    const Outcome r = run({}, "", {"--script", script, "--record", recording});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir_ / fs::u8path(snap)));
    ASSERT_TRUE(fs::exists(dir_ / fs::u8path(recording)));
    const Outcome replay = run({}, "", {"--script", recording});
    EXPECT_EQ(replay.status, 0) << replay.err;
}

// vovorev.exe started with `args` in `folder`, its standard error on `err`
// (standard input and output: NUL).
PROCESS_INFORMATION start_program(const fs::path& folder, const std::vector<std::wstring>& args, HANDLE err) {
    std::wstring command = L"\"" + fs::absolute(VOVOREV_BINARY).wstring() + L"\"";
    for (const std::wstring& a : args) command += L" \"" + a + L"\"";
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const HANDLE null = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                    OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = null;
    start.hStdOutput = null;
    start.hStdError = err != nullptr ? err : null;
    PROCESS_INFORMATION child{};
    const std::wstring exe = fs::absolute(VOVOREV_BINARY).wstring();
    if (!CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, folder.wstring().c_str(),
                        &start, &child))
        ADD_FAILURE() << "the program could not be started (Windows error " << GetLastError() << ")";
    CloseHandle(null);
    return child;
}

// The exit status, once it has ended (a guard against one that never does).
DWORD end_of(const PROCESS_INFORMATION& child) {
    DWORD code = 255;
    if (WaitForSingleObject(child.hProcess, 120000) != WAIT_OBJECT_0) TerminateProcess(child.hProcess, 255);
    WaitForSingleObject(child.hProcess, INFINITE);
    GetExitCodeProcess(child.hProcess, &code);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    return code;
}

// Two runs that snap one path over and over at once, each a different
// screen: both succeed, and the path holds one run's whole picture.
TEST_F(WindowsRun, TwoRunsSnappingOnePathBothSucceedWithOneWholePicture) {
    std::string snaps;
    for (int i = 0; i < 40; ++i) snaps += "snap shared.png\n";
    std::ofstream(dir_ / "normal.vsc") << "snap normal.png\n" << snaps << "key alt+f4\n";
    std::ofstream(dir_ / "maximised.vsc") << "click 477 125\nsnap maximised.png\n" << snaps << "key alt+f4\n";
    for (int trial = 0; trial < 5; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const PROCESS_INFORMATION a = start_program(dir_, {L"--script", L"normal.vsc"}, nullptr);
        const PROCESS_INFORMATION b = start_program(dir_, {L"--script", L"maximised.vsc"}, nullptr);
        EXPECT_EQ(end_of(a), 0u);
        EXPECT_EQ(end_of(b), 0u);
        const std::string shared = slurp(dir_ / "shared.png");
        ASSERT_NE(slurp(dir_ / "normal.png"), slurp(dir_ / "maximised.png"));
        EXPECT_TRUE(shared == slurp(dir_ / "normal.png") || shared == slurp(dir_ / "maximised.png"));
    }
    for (const auto& e : fs::directory_iterator(dir_))
        EXPECT_NE(e.path().filename().string().rfind(".vovorev-", 0), 0u) << "left behind: " << e.path();
}

// The recording is on disk line by line as the session goes, not held in
// a buffer until the end: read while the run is held (its standard error
// a pipe nobody reads, full of its failed expectations), and again after
// the process is killed, it has every line of the steps taken, whole.
TEST_F(WindowsRun, ARecordingIsOnDiskAsItGoesAndWholeAfterAKill) {
    std::string script;
    for (int i = 0; i < 20; ++i) script += "click " + std::to_string(100 + i) + " 300\n";
    for (int i = 0; i < 20000; ++i) script += "expect 0 0 15\n";
    std::ofstream(dir_ / "s.vsc") << script << "key alt+f4\n";
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE read_end = nullptr, write_end = nullptr;
    ASSERT_TRUE(CreatePipe(&read_end, &write_end, &inherit, 4096));
    SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
    const PROCESS_INFORMATION child = start_program(dir_, {L"--script", L"s.vsc", L"--record", L"r.vsc"}, write_end);
    CloseHandle(write_end);
    // 2 header lines and 3 steps a click (the move, the press, the release).
    const auto lines = [](const std::string& text) { return std::count(text.begin(), text.end(), '\n'); };
    constexpr long kLines = 2 + 3 * 20;
    std::string seen;
    for (int i = 0; i < 1000 && lines(seen) < kLines; ++i) {
        Sleep(10);
        seen = slurp(dir_ / "r.vsc");
    }
    EXPECT_EQ(WaitForSingleObject(child.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "the run is held";
    EXPECT_EQ(lines(seen), kLines) << seen;
    TerminateProcess(child.hProcess, 9);
    end_of(child);
    CloseHandle(read_end);
    const std::string kept = slurp(dir_ / "r.vsc");
    EXPECT_EQ(lines(kept), kLines);
    EXPECT_EQ(kept.back(), '\n');
}

}  // namespace

namespace {

// A resource of vovorev.exe, read without running it.
std::string exe_resource(LPCWSTR type, LPCWSTR name) {
    // The path is made absolute so that the loader's search order plays no part in which file is
    // opened.
    const std::wstring path = fs::absolute(VOVOREV_BINARY).wstring();
    const HMODULE exe =
        LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (exe == nullptr) return "";
    std::string bytes;
    // FindResourceW takes the name before the type, the reverse of this function's own parameters.
    if (const HRSRC found = FindResourceW(exe, name, type)) {
        const HGLOBAL loaded = LoadResource(exe, found);
        const char* data = static_cast<const char*>(LockResource(loaded));
        // The data lies inside the mapped module, so it is copied before FreeLibrary unmaps it. A
        // resource that is not found leaves the result empty, which fails the caller's searches.
        if (data != nullptr) bytes.assign(data, SizeofResource(exe, found));
    }
    FreeLibrary(exe);
    return bytes;
}

// UTF-16 text as the version resource stores it.
std::string utf16(const std::string& ascii) {
    std::string out;
    // Each character becomes its byte and a zero, low byte first: "1." gives 31 00 2E 00. This
    // holds for ASCII only.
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
    // The numbers are the standard resource types: 24 is the manifest, 16 the version and 14 the
    // icon group.
    const std::string manifest = exe_resource(MAKEINTRESOURCEW(24), MAKEINTRESOURCEW(1));
    EXPECT_NE(manifest.find("PerMonitorV2"), std::string::npos) << manifest;
    EXPECT_NE(manifest.find("true/pm"), std::string::npos) << manifest;
    const std::string version = exe_resource(MAKEINTRESOURCEW(16), MAKEINTRESOURCEW(1));
    EXPECT_NE(version.find(utf16(VOVOREV_VERSION)), std::string::npos) << "the project's version";
    EXPECT_NE(version.find(utf16("Vovorev 1 - TALVERNIQUADORE")), std::string::npos);
    const std::string icons = exe_resource(MAKEINTRESOURCEW(14), MAKEINTRESOURCEW(1));
    // An icon group starts with three 16-bit words, 6 bytes in all; the third is the number of
    // images, so its low byte is at offset 4.
    ASSERT_GE(icons.size(), 6u);
    EXPECT_EQ(icons[4], 4) << "four sizes in the icon group";
}

}  // namespace
