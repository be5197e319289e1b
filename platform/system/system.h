// What the platform needs of the operating system, and nothing more: the
// core (screen, seam, devices, start) calls these instead of any system
// header, so that a port to another system replaces one file of this folder
// (system_posix.cpp here) and touches nothing else of the core.
#pragma once

#include <cstddef>
#include <string>

namespace platform::os {

// Reads the regular file at `path` whole into `out`, when it holds at most
// `most` bytes. Anything else under that name (a FIFO, a device, a folder)
// is refused without waiting on it, and so is a file that grows past
// `most` while it is read. Binary: no line ends are changed.
bool read_regular_file(const std::string& path, std::size_t most, std::string& out);

// Whether something exists at `path` (any kind of file).
bool path_exists(const std::string& path);

// The folder of the running executable, without a trailing separator;
// empty when the system cannot tell.
std::string executable_folder();

// The separator between a folder and a name in a path.
#ifdef _WIN32
constexpr char kPathSeparator = '\\';
#else
constexpr char kPathSeparator = '/';
#endif

// Loads the module at `path` and looks up `symbol` in it. Returns the
// symbol's address, or nullptr with `why` set to the system's reason.
void* load_module_symbol(const std::string& path, const char* symbol, std::string& why);

// One key from the terminal before graphics (or after a failed start): a
// raw key, unechoed, from a terminal, else one byte of standard input;
// -1 at the end of input.
int terminal_key();

// Called first thing in main: the standard streams as the program expects
// them everywhere, bytes passed through unchanged (LF line ends). On
// Windows, a program that was given a console of its own (started from
// Explorer rather than from a console) lets it go and keeps what it writes,
// so that terminal_key() can show it in a message box instead.
void prepare_standard_streams();

}  // namespace platform::os
