// What the platform needs of the operating system, and nothing more: the
// core (screen, seam, devices, start) calls these instead of any system
// header, so that a port to another system replaces one file of this folder
// (system_posix.cpp here) and touches nothing else of the core.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace platform::os {

// Reads the regular file at `path` whole into `out`, when it holds at most
// `most` bytes. Anything else under that name (a FIFO, a device, a folder)
// is refused without waiting on it, and so is a file that grows past
// `most` while it is read. Binary: no line ends are changed.
bool read_regular_file(const std::string& path, std::size_t most, std::string& out);

// `path` opened to be read in binary, as the C library's fopen does (a FIFO
// too, which is then waited on), the name given to the system whole (on
// Windows as UTF-16). nullptr with errno set when it cannot be.
std::FILE* open_for_reading(const std::string& path);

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
// Windows, a GUI program, it writes to the streams its parent handed over,
// else to its parent's console, and with neither (started from Explorer)
// keeps what it writes, so that terminal_key() can show it in a message box.
void prepare_standard_streams();

// The program's command line as UTF-8 words: argv itself on POSIX; on
// Windows the UTF-16 command line, which the C runtime's argv would have
// squeezed into the ANSI code page.
std::vector<std::string> command_line_words(int argc, char** argv);

// ---- the window's clock, folder and trace ----

// Microseconds of a clock that only goes forward (not the time of day).
std::int64_t monotonic_us();

// The current folder; empty when the system cannot tell.
std::string current_folder();

// The local time of `when`.
std::tm local_time(std::time_t when);

// Opens `path` to write lines to, made or emptied, each line to be flushed
// as it is written. A FIFO that nobody reads is refused at once (ENXIO)
// rather than holding the caller up; once open, writes wait as usual, so
// that a slow reader loses nothing. nullptr with the C library's error code
// in `error`.
std::FILE* open_line_file(const std::string& path, int& error);

// ---- files written whole ----
// A file the program writes is written into a file of its own, made new,
// and only once it is whole given its name; nothing here writes through an
// existing file.

// A folder held open: what is made, renamed and removed in it stays in
// that one folder even when its path comes to lead elsewhere meanwhile (a
// folder swapped for a link), and the names given are short whatever the
// folder's path. (On Windows the folder's path is used for each call.)
struct Folder {
    std::intptr_t handle = -1;
    std::string path;  // "" for the current folder, else ending in a separator
};
// `path`: "" for the current folder; a trailing separator is not needed.
bool open_folder(const std::string& path, Folder& out, std::string& why);
void close_folder(Folder& folder);
// The folder part of `path`, with its separator ("" for a bare name), and
// the name after it.
std::string folder_of(const std::string& path);
std::string name_in_folder(const std::string& path);

// Creates the file `name` in `folder` for writing, only if nothing (not even
// a dangling symbolic link) is there yet; the file is the caller's alone.
// nullptr when it cannot be made: `exists` tells whether the name was
// taken, `why` gives the system's reason.
std::FILE* create_new_file(const Folder& folder, const std::string& name, bool& exists, std::string& why);

// What is at `path` (or `name` in `folder`), a final symbolic link not
// followed (none also when the system cannot tell).
enum class FileKind { none, regular, other };
FileKind file_kind(const std::string& path);
FileKind file_kind(const Folder& folder, const std::string& name);

// Gives the file `from` the name `to` in one step, replacing what is there.
bool replace_file(const Folder& folder, const std::string& from, const std::string& to, std::string& why);

// Gives the file `from` the name `to` only if that name is free; nothing at
// `to` is ever replaced. `exists` tells a taken name.
bool rename_to_free_name(const Folder& folder, const std::string& from, const std::string& to, bool& exists,
                         std::string& why);

// Removes the file `name` (for a file the caller made).
void remove_file(const Folder& folder, const std::string& name);

// What tells one file from every other, whatever the names it is reached
// by: its device and its number there (inode; on Windows the volume and
// the file index).
struct FileIdentity {
    std::uint64_t device = 0, file = 0;
    bool operator==(const FileIdentity&) const = default;
};
// The identity of the file `path` leads to (links followed); false when
// nothing is there or the system cannot tell.
bool file_identity(const std::string& path, FileIdentity& out);

// A file written with the system's own calls, nothing buffered between:
// what write_whole has written is in the file when it returns.
using FileHandle = std::intptr_t;
constexpr FileHandle kNoFile = -1;
// As create_new_file, the file opened for these calls (kNoFile when not).
FileHandle create_new_handle(const Folder& folder, const std::string& name, bool& exists, std::string& why);
// All of `size` bytes, in one call where the system takes them so (a
// write cut short goes on from where it stopped); the quit signals wait
// until it is done, so that a quit never lands between two pieces.
bool write_whole(FileHandle file, const void* data, std::size_t size, std::string& why);
// Cuts the file back to its first `size` bytes (what a failed write left
// of a piece goes).
bool truncate_handle(FileHandle file, std::uint64_t size);
// Closes the file; false, saying why, when what was written was lost.
bool close_handle(FileHandle file, std::string& why);

// A temporary file the run made: a quit signal removes it before the run
// ends (room for a few, whose folders stay open meanwhile); forget_on_quit
// once it has its name.
void remove_on_quit(const Folder& folder, const std::string& name);
void forget_on_quit(const Folder& folder, const std::string& name);

// Makes the folder `path` (not its parents) unless a folder is there
// already; false, saying why, when neither.
bool make_folder(const std::string& path, std::string& why);

// ---- ending the run on a signal ----
// From the first thing main does: the quit signals (SIGTERM, SIGINT, and
// SIGHUP, a terminal closed) end the
// run at once with the quit status (0 unless set), the terminal put back as
// it was; a write to a closed pipe, or past a file size limit, is an error
// that the writer sees, never the end of the run.
void start_quit_path();

// The status a quit signal ends the run with from now on. (Nothing is said:
// standard error may be a full pipe, and a write there would hold the end.)
void set_quit_status(int status);

// Ends the run as a quit signal does (for a host that takes the signals on a
// thread of its own).
[[noreturn]] void quit_now();

}  // namespace platform::os
