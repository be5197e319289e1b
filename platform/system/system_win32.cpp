// The platform's operating-system needs on Windows. Paths inside the
// program are UTF-8; they become UTF-16 only here, at the system's calls.
#include <conio.h>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "platform/system/system.h"

namespace platform::os {

namespace {

std::wstring wide(const std::string& text) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

std::string narrow(const wchar_t* text, int length) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), n, nullptr, nullptr);
    return out;
}

// Where the standard streams went when the console the system made for
// this process was let go (prepare_standard_streams); empty otherwise.
struct KeptOutput {
    HANDLE file = INVALID_HANDLE_VALUE;
};

KeptOutput& kept_output() {
    static KeptOutput k;
    return k;
}

// A standard stream the parent handed over: a file, a pipe, a console
// (cmd's redirections, a test's pipes, wine's terminal). A GUI program
// started plainly gets none.
bool handed_over(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// The stream's descriptor made a copy of `handle`. A GUI program's
// streams start with no descriptor at all (_fileno gives -2): they get one
// on NUL first. (freopen on CONOUT$ itself fails under wine.)
void point_stream_at(std::FILE* stream, HANDLE handle) {
    const bool input = stream == stdin;
    if (_fileno(stream) < 0 && std::freopen("NUL", input ? "rb" : "wb", stream) == nullptr) return;
    HANDLE copy = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS))
        return;
    const int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(copy), _O_BINARY | (input ? _O_RDONLY : _O_APPEND));
    if (fd < 0) {
        CloseHandle(copy);
        return;
    }
    _dup2(fd, _fileno(stream));
    _close(fd);
}

// A stream the parent did not hand over, on the console the program
// joined, and made the standard handle (the C runtime does that only for a
// console program). Output unbuffered: MSVCRT's _IOLBF buffers whole
// blocks, and a message must show when it is written.
void reopen_on_console(std::FILE* stream, DWORD which) {
    const bool input = stream == stdin;
    const HANDLE console = CreateFileW(input ? L"CONIN$" : L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE) return;
    point_stream_at(stream, console);
    SetStdHandle(which, console);
    if (!input) std::setvbuf(stream, nullptr, _IONBF, 0);
}

// Standard output and error into a temporary file that goes away with the
// process, read back for the message box.
void keep_output_in_temporary_file() {
    wchar_t folder[MAX_PATH + 1];
    wchar_t name[MAX_PATH + 1];
    if (GetTempPathW(MAX_PATH + 1, folder) == 0 || GetTempFileNameW(folder, L"vov", 0, name) == 0) return;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const HANDLE file =
        CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    kept_output().file = file;
    for (std::FILE* stream : {stdout, stderr}) point_stream_at(stream, file);
}

// What was written since the start, as the message box's text.
std::wstring kept_text() {
    const HANDLE file = kept_output().file;
    std::fflush(stdout);
    std::fflush(stderr);
    LARGE_INTEGER start{};
    std::string text;
    if (SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) {
        char buffer[4096];
        DWORD got = 0;
        while (text.size() < 65536 && ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
            text.append(buffer, got);
    }
    return wide(text);
}

// The system's words for an error code, as strerror gives them on Linux.
std::string error_text(DWORD code) {
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK,
                                   nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string words = n > 0 ? narrow(text, static_cast<int>(n)) : "";
    LocalFree(text);
    while (!words.empty() && (words.back() == ' ' || words.back() == '.')) words.pop_back();
    return words.empty() ? "Windows error " + std::to_string(code) : words;
}

bool name_taken(DWORD code) { return code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS; }

std::atomic<int> g_quit_status{0};

// Ctrl+C, Ctrl+Break, the console closed: the run ends at once with the quit
// status, as on a quit signal elsewhere. (A window host that is open puts a
// handler of its own before this one.)
BOOL WINAPI quit_on_console_event(DWORD) { quit_now(); }

}  // namespace

// FILE_TYPE_DISK only: a pipe, a console or a device under that name (CON,
// NUL, \\.\pipe\...) is refused before anything is read from it. Binary:
// the CRT's text mode is never involved.
bool read_regular_file(const std::string& path, std::size_t most, std::string& out) {
    const HANDLE file = CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size{};
    bool ok = GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &size) && size.QuadPart >= 0 &&
              static_cast<std::uint64_t>(size.QuadPart) <= most;
    out.clear();
    char buffer[4096];
    while (ok) {
        DWORD got = 0;
        if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) ok = false;
        if (!ok || got == 0) break;
        out.append(buffer, got);
        // The file may have grown since its size was asked.
        if (out.size() > most) ok = false;
    }
    CloseHandle(file);
    return ok;
}

std::FILE* open_for_reading(const std::string& path) { return _wfopen(wide(path).c_str(), L"rb"); }

bool path_exists(const std::string& path) { return GetFileAttributesW(wide(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string executable_folder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return "";
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);  // cut short: ask again with room
    }
    const std::size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return "";
    return narrow(path.data(), static_cast<int>(slash));
}

void* load_module_symbol(const std::string& path, const char* symbol, std::string& why) {
    const HMODULE module = LoadLibraryW(wide(path).c_str());
    FARPROC address = module != nullptr ? GetProcAddress(module, symbol) : nullptr;
    if (address == nullptr) why = "Windows error " + std::to_string(GetLastError());
    return reinterpret_cast<void*>(address);
}

// A console: one key, unechoed (_getch). Without one, the message box that
// shows what the program wrote, whose OK button is the key. Redirected
// input: one byte of it.
int terminal_key() {
    std::fflush(stdout);
    if (kept_output().file != INVALID_HANDLE_VALUE) {
        MessageBoxW(nullptr, kept_text().c_str(), L"Vovorev 1 - TALVERNIQUADORE",
                    MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
        return '\r';
    }
    DWORD mode = 0;
    if (GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode)) return _getch();
    unsigned char byte = 0;
    return _read(_fileno(stdin), &byte, 1) == 1 ? byte : EOF;
}

std::vector<std::string> command_line_words(int argc, char** argv) {
    int count = 0;
    wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
    if (words == nullptr) return {argv, argv + argc};
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.push_back(narrow(words[i], -1).c_str());
    LocalFree(words);
    return out;
}

// A GUI program (no console flashes up when Explorer starts it) joins its
// parent's console when the parent has one (cmd, PowerShell), so that
// Ctrl+C there ends it as it ends a console program; the streams the
// parent handed over are kept, and those it did not go to that console, so
// that --help and the messages reach it. With neither (Explorer, the Start
// menu), what the program writes is kept for the message box.
void prepare_standard_streams() {
    const bool in = handed_over(STD_INPUT_HANDLE), out = handed_over(STD_OUTPUT_HANDLE),
               err = handed_over(STD_ERROR_HANDLE);
    // wine has already joined a GUI program to its parent's console
    // (ERROR_ACCESS_DENIED: a console is there).
    if (AttachConsole(ATTACH_PARENT_PROCESS) || GetLastError() == ERROR_ACCESS_DENIED) {
        if (!in) reopen_on_console(stdin, STD_INPUT_HANDLE);
        if (!out) reopen_on_console(stdout, STD_OUTPUT_HANDLE);
        if (!err) reopen_on_console(stderr, STD_ERROR_HANDLE);
    } else if (!out && !err) {
        keep_output_in_temporary_file();
    }
    for (std::FILE* stream : {stdin, stdout, stderr}) _setmode(_fileno(stream), _O_BINARY);
}

// ---- the window's clock, folder and trace ----

std::int64_t monotonic_us() {
    static const LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f{};
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return now.QuadPart / frequency.QuadPart * 1000000 +
           now.QuadPart % frequency.QuadPart * 1000000 / frequency.QuadPart;
}

std::string current_folder() {
    wchar_t here[MAX_PATH + 1];
    const DWORD length = GetCurrentDirectoryW(MAX_PATH + 1, here);
    return length > 0 && length <= MAX_PATH ? narrow(here, static_cast<int>(length)) : "";
}

std::tm local_time(std::time_t when) {
    std::tm local{};
    localtime_s(&local, &when);
    return local;
}

// Binary: LF line ends, as on Linux.
std::FILE* open_line_file(const std::string& path, int& error) {
    std::FILE* file = _wfopen(wide(path).c_str(), L"wb");
    if (file == nullptr) error = errno;
    return file;
}

// ---- files written whole ----

// CREATE_NEW: made here or not at all. (A symbolic link at the name is a
// name taken as well.)
std::FILE* create_new_file(const Folder& folder, const std::string& name, bool& exists, std::string& why) {
    const std::string path = folder.path + name;
    const HANDLE file =
        CreateFileW(wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        exists = name_taken(error);
        why = error_text(error);
        return nullptr;
    }
    exists = false;
    const int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(file), _O_BINARY | _O_WRONLY);
    std::FILE* stream = fd >= 0 ? _fdopen(fd, "wb") : nullptr;
    if (stream == nullptr) {
        why = "the file could not be opened for writing";
        if (fd >= 0)
            _close(fd);
        else
            CloseHandle(file);
        DeleteFileW(wide(path).c_str());
    }
    return stream;
}

// A regular file is a disk file that is no folder and no link; devices (CON,
// NUL, ...) and pipes are something else, and so is what cannot be opened
// to be looked at although it is there.
FileKind file_kind(const std::string& path) {
    const std::wstring name = wide(path);
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return FileKind::none;
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE))
        return FileKind::other;
    const HANDLE file = CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) return FileKind::other;
    const bool disk = GetFileType(file) == FILE_TYPE_DISK;
    CloseHandle(file);
    return disk ? FileKind::regular : FileKind::other;
}

// Another run replacing the same name at the same moment holds it for that
// moment (access denied, a sharing violation): tried again a little later,
// so that two runs end as on Linux, one whole file there.
bool replace_file(const Folder& folder, const std::string& from_name, const std::string& to_name, std::string& why) {
    const std::string from = folder.path + from_name, to = folder.path + to_name;
    constexpr int kTries = 200;
    DWORD error = 0;
    for (int i = 0; i < kTries; ++i) {
        if (MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        error = GetLastError();
        if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) break;
        Sleep(5);
    }
    why = error_text(error);
    return false;
}

// MoveFileEx without MOVEFILE_REPLACE_EXISTING renames only to a free name.
bool rename_to_free_name(const Folder& folder, const std::string& from_name, const std::string& to_name, bool& exists,
                         std::string& why) {
    const std::string from = folder.path + from_name, to = folder.path + to_name;
    if (MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_WRITE_THROUGH)) return exists = false, true;
    const DWORD error = GetLastError();
    exists = name_taken(error);
    why = error_text(error);
    return false;
}

void remove_file(const Folder& folder, const std::string& name) { DeleteFileW(wide(folder.path + name).c_str()); }

FileKind file_kind(const Folder& folder, const std::string& name) { return file_kind(folder.path + name); }

std::string folder_of(const std::string& path) {
    const std::size_t end = path.find_last_of("\\/:");
    return end == std::string::npos ? std::string() : path.substr(0, end + 1);
}

std::string name_in_folder(const std::string& path) { return path.substr(folder_of(path).size()); }

// Nothing is held open: each call is given the folder's path.
bool open_folder(const std::string& path, Folder& out, std::string& why) {
    out.path = path.empty() || path.back() == '\\' || path.back() == '/' || path.back() == ':' ? path : path + '\\';
    const DWORD attributes = GetFileAttributesW(wide(path.empty() ? "." : path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return true;
    why = attributes == INVALID_FILE_ATTRIBUTES ? error_text(GetLastError()) : "it is not a folder";
    return false;
}

void close_folder(Folder&) {}

bool file_identity(const std::string& path, FileIdentity& out) {
    // No access asked: a file another program holds open is looked at all
    // the same; FILE_FLAG_BACKUP_SEMANTICS opens a folder too.
    const HANDLE file = CreateFileW(wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ok = GetFileInformationByHandle(file, &info) != 0;
    CloseHandle(file);
    if (ok)
        out = {info.dwVolumeSerialNumber, (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    return ok;
}

FileHandle create_new_handle(const Folder& folder, const std::string& name, bool& exists, std::string& why) {
    const std::string path = folder.path + name;
    // Others may read it while it is written (a recording watched as it
    // grows) and rename or remove it, as on Linux.
    const HANDLE file = CreateFileW(wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        exists = name_taken(error);
        why = error_text(error);
        return kNoFile;
    }
    exists = false;
    return reinterpret_cast<FileHandle>(file);
}

// WriteFile to a disk file takes all it is given or fails; the loop is for
// what returns less all the same.
static HANDLE native_handle(FileHandle file) {
    // A FileHandle holds the HANDLE as an integer, as the header keeps
    // windows.h out of the core: turning it back is the design.
    return reinterpret_cast<HANDLE>(file);  // NOLINT(performance-no-int-to-ptr)
}

bool write_whole(FileHandle file, const void* data, std::size_t size, std::string& why) {
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        DWORD put = 0;
        if (!WriteFile(native_handle(file), at, piece, &put, nullptr) || put == 0) {
            const DWORD error = GetLastError();
            why = error_text(error != 0 ? error : ERROR_DISK_FULL);
            return false;
        }
        at += put;
        size -= put;
    }
    return true;
}

bool truncate_handle(FileHandle file, std::uint64_t size) {
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(size);
    const HANDLE h = native_handle(file);
    return SetFilePointerEx(h, at, nullptr, FILE_BEGIN) && SetEndOfFile(h);
}

bool close_handle(FileHandle file, std::string& why) {
    if (CloseHandle(native_handle(file))) return true;
    why = error_text(GetLastError());
    return false;
}

bool make_folder(const std::string& path, std::string& why) {
    const std::wstring name = wide(path);
    if (CreateDirectoryW(name.c_str(), nullptr)) return true;
    const DWORD error = GetLastError();
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (error == ERROR_ALREADY_EXISTS && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return true;
    why = error == ERROR_ALREADY_EXISTS ? "it is not a folder" : error_text(error);
    return false;
}

// ---- ending the run on a console event ----

void start_quit_path() { SetConsoleCtrlHandler(quit_on_console_event, TRUE); }

namespace {

SRWLOCK g_removals_lock = SRWLOCK_INIT;
std::vector<std::string> g_quit_removals;

}  // namespace

void remove_on_quit(const Folder& folder, const std::string& name) {
    AcquireSRWLockExclusive(&g_removals_lock);
    g_quit_removals.push_back(folder.path + name);
    ReleaseSRWLockExclusive(&g_removals_lock);
}

void forget_on_quit(const Folder& folder, const std::string& name) {
    AcquireSRWLockExclusive(&g_removals_lock);
    std::erase(g_quit_removals, folder.path + name);
    ReleaseSRWLockExclusive(&g_removals_lock);
}

void set_quit_status(int status) { g_quit_status.store(status); }

// A console event comes on a thread of its own, where all of this may be
// done. (A handle still open keeps its file until the process has gone:
// the file is marked for removal then.)
void quit_now() {
    AcquireSRWLockExclusive(&g_removals_lock);
    for (const std::string& path : g_quit_removals) DeleteFileW(wide(path).c_str());
    ReleaseSRWLockExclusive(&g_removals_lock);
    std::fflush(nullptr);
    ExitProcess(static_cast<UINT>(g_quit_status.load()));
}

}  // namespace platform::os
