// How every file the program writes is written (snaps and Print Screen
// aside, which png_file.cpp writes the same way with the PNG encoder's
// stream): never through what is at its name, never on top of another file
// of the same run, and never half.
//
// An output goes first into a new hidden file beside its name, created
// exclusively (no link or file planted there is written through), and gets
// its name in one rename only when the run has something whole to put
// there; until then, and when the run fails, what was at the name stays as
// it was. Every write is checked and written whole (see write_whole).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/system/system.h"

namespace platform::os {

class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile() { abandon(); }

    // Makes the hidden file for `path`. Refused, saying why, when `path` is
    // there and is not a regular file (a FIFO, a device, a folder, a
    // symbolic link: nothing of it is opened or followed).
    bool begin(const std::string& path, std::string& why);
    bool is_open() const { return handle_ != kNoFile; }
    // Appends `bytes`, whole, with one write; a write that fails takes
    // back what it put of them, so that the file ends where the last whole
    // write did (a recording's last whole line).
    bool write(std::string_view bytes, std::string& why);
    // The file gets its name, replacing what was there; it stays open for
    // more writes. (Nothing is done when it has it already.)
    bool put_in_place(std::string& why);
    bool in_place() const { return placed_; }
    // Closes the file, which keeps what was written; one not yet in place
    // is removed.
    bool close(std::string& why);
    // The file not wanted: closed, and removed unless it is in place.
    void abandon();

private:
    Folder folder_;                        // the output's folder, held open while it is written
    std::string path_, name_, temporary_;  // temporary_ and name_ in folder_
    FileHandle handle_ = kNoFile;
    std::uint64_t size_ = 0;  // the bytes written whole
    bool placed_ = false;
};

// The files of one run by their roles ("the script", "the recording",
// "the video", "the trace"), so that no output is another file of the run
// under another name: compared by identity (device and file number), not by
// name, and for a file not yet made, by its folder's identity and its name.
// Noted in order: an output clashes with what was noted before it.
void note_run_file(const char* role, const std::string& path);
// The run file that `path` is, if any (its role and the path it was given).
struct RunFile {
    std::string role, path;
};
bool run_file_at(const std::string& path, RunFile& out);

}  // namespace platform::os
