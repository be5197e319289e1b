// The program run as a child process on Windows: CreateProcess in the
// test's folder, its standard streams from and to files there, an
// environment block made from this process's with the test's changes.
#include <windows.h>

#include <fstream>
#include <random>
#include <vector>

#include "tests/program_runner.h"

namespace testing_program {

namespace fs = std::filesystem;

namespace {

// A command line word as CreateProcess's parser (and the C runtime's) reads
// it back: quoted, with backslashes doubled only before a quote.
std::wstring quoted(const std::wstring& word) {
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : word) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        out.push_back(c);
    }
    out.append(2 * backslashes, L'\\');
    return out + L"\"";
}

// The test's words are UTF-8, as on Linux.
std::wstring wide(const std::string& s) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
    return out;
}

// This process's variables, less those the test names, plus its non-empty ones.
std::wstring environment_block(const std::map<std::string, std::string>& env) {
    std::wstring block;
    wchar_t* strings = GetEnvironmentStringsW();
    for (const wchar_t* e = strings; *e != L'\0'; e += wcslen(e) + 1) {
        const std::wstring var = e;
        const std::wstring name = var.substr(0, var.find(L'=', 1));
        bool replaced = false;
        for (const auto& entry : env)
            if (CompareStringOrdinal(name.c_str(), -1, wide(entry.first).c_str(), -1, TRUE) == CSTR_EQUAL)
                replaced = true;
        if (!replaced) block += var + L'\0';
    }
    FreeEnvironmentStringsW(strings);
    for (const auto& [name, value] : env)
        if (!value.empty()) block += wide(name) + L"=" + wide(value) + L'\0';
    return block + L'\0';
}

HANDLE inheritable(const fs::path& p, bool write) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileW(p.wstring().c_str(), write ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       &inherit, write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

void ProgramRun::SetUp() {
    std::random_device random;
    for (int attempt = 0; attempt < 100 && dir_.empty(); ++attempt) {
        const fs::path candidate = fs::temp_directory_path() / ("vovorev-run-" + std::to_string(random()));
        if (CreateDirectoryW(candidate.wstring().c_str(), nullptr)) dir_ = candidate;
    }
    ASSERT_FALSE(dir_.empty());
}

void ProgramRun::TearDown() {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
}

Outcome ProgramRun::run(const std::map<std::string, std::string>& env, const std::string& stdin_text,
                        const std::vector<std::string>& args) {
    if (file_size_limit_ > 0) ADD_FAILURE() << "a file size limit cannot be set for a Windows process";
    const fs::path in = dir_ / "stdin", out = dir_ / "stdout", err = dir_ / "stderr";
    std::ofstream(in, std::ios::binary) << stdin_text;
    // Absolute before the child's own folder is another.
    const fs::path binary = fs::absolute(binary_);
    std::wstring command = quoted(binary.wstring());
    for (const std::string& a : args) command += L" " + quoted(wide(a));
    std::wstring block = environment_block(env);
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = inheritable(in, false);
    start.hStdOutput = inheritable(out, true);
    start.hStdError = inheritable(err, true);
    PROCESS_INFORMATION child{};
    // Under wine, in a prefix made moments before, a start can fail once
    // with ERROR_INTERNAL_ERROR while the prefix's own services still start
    // (seen once in a whole make test): that one error is tried again.
    bool started = false;
    for (int attempt = 0; attempt < 3 && !started; ++attempt) {
        if (attempt > 0) Sleep(500);
        started = CreateProcessW(binary.wstring().c_str(), command.data(), nullptr, nullptr, TRUE,
                                 CREATE_UNICODE_ENVIRONMENT, block.data(), dir_.wstring().c_str(), &start, &child);
        if (!started && GetLastError() != ERROR_INTERNAL_ERROR) break;
    }
    for (HANDLE h : {start.hStdInput, start.hStdOutput, start.hStdError}) CloseHandle(h);
    Outcome result;
    if (!started) {
        ADD_FAILURE() << "the program could not be started (Windows error " << GetLastError() << ")";
        return result;
    }
    // A guard against a program that never ends, not a measurement.
    if (WaitForSingleObject(child.hProcess, 120000) != WAIT_OBJECT_0) {
        TerminateProcess(child.hProcess, 255);
        WaitForSingleObject(child.hProcess, INFINITE);
        ADD_FAILURE() << "the program did not end";
    } else {
        DWORD code = 0;
        if (GetExitCodeProcess(child.hProcess, &code)) result.status = static_cast<int>(code);
    }
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    result.out = slurp(out);
    result.err = slurp(err);
    return result;
}

}  // namespace testing_program
