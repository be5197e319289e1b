#include "platform/system/output_file.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <random>
#include <vector>

namespace platform::os {

bool OutputFile::begin(const std::string& path, std::string& why) {
    abandon();
    if (!open_folder(folder_of(path), folder_, why)) return false;
    name_ = name_in_folder(path);
    if (file_kind(folder_, name_) == FileKind::other) {
        why = "it exists and is not a regular file";
        close_folder(folder_);
        return false;
    }
    static std::mt19937_64 names{std::random_device{}()};
    constexpr int kTries = 100;
    for (int i = 0; i < kTries; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, ".vovorev-%016llx.tmp", static_cast<unsigned long long>(names()));
        bool exists = false;
        const FileHandle handle = create_new_handle(folder_, name, exists, why);
        if (handle == kNoFile && exists) {
            why = "no free temporary name";
            continue;
        }
        if (handle == kNoFile) break;
        path_ = path;
        temporary_ = name;
        handle_ = handle;
        size_ = 0;
        placed_ = false;
        remove_on_quit(folder_, temporary_);
        return true;
    }
    close_folder(folder_);
    return false;
}

bool OutputFile::write(std::string_view bytes, std::string& why) {
    if (handle_ == kNoFile) return why = "the file is not open", false;
    if (!write_whole(handle_, bytes.data(), bytes.size(), why)) {
        truncate_handle(handle_, size_);
        return false;
    }
    size_ += bytes.size();
    return true;
}

bool OutputFile::put_in_place(std::string& why) {
    if (handle_ == kNoFile) return why = "the file is not open", false;
    if (placed_) return true;
    // Looked at again: what was planted at the name since the start (a
    // FIFO, a link) is refused, not replaced.
    if (file_kind(folder_, name_) == FileKind::other) return why = "it exists and is not a regular file", false;
    if (!replace_file(folder_, temporary_, name_, why)) return false;
    forget_on_quit(folder_, temporary_);
    placed_ = true;
    return true;
}

bool OutputFile::close(std::string& why) {
    if (handle_ == kNoFile) return true;
    const bool ok = close_handle(handle_, why);
    handle_ = kNoFile;
    if (!placed_) {
        remove_file(folder_, temporary_);
        forget_on_quit(folder_, temporary_);
    }
    close_folder(folder_);
    return ok;
}

void OutputFile::abandon() {
    std::string unused;
    close(unused);
}

// ---- the files of one run ----

namespace {

// Where a path leads: the file there, else (nothing there yet) its folder
// and its name in it.
struct Place {
    FileIdentity id;
    std::string name;  // "" for a file that is there
    bool known = false;
    bool operator==(const Place& o) const { return known && o.known && id == o.id && name == o.name; }
};

Place place_of(const std::string& path) {
    Place p;
    if (file_identity(path, p.id)) return p.known = true, p;
    std::string folder = folder_of(path);
    if (folder.empty()) folder = ".";
    if (!file_identity(folder, p.id)) return p;
    p.name = name_in_folder(path);
#ifdef _WIN32
    // Names differ only in case are one name there.
    std::transform(p.name.begin(), p.name.end(), p.name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
#endif
    p.known = !p.name.empty();
    return p;
}

std::vector<RunFile>& run_files() {
    static std::vector<RunFile> files;
    return files;
}

}  // namespace

void note_run_file(const char* role, const std::string& path) { run_files().push_back({role, path}); }

// Each place is found anew: a file made since it was noted (the recording,
// once in place) is then found as itself.
bool run_file_at(const std::string& path, RunFile& out) {
    const Place here = place_of(path);
    for (const RunFile& f : run_files())
        if (place_of(f.path) == here) return out = f, true;
    return false;
}

}  // namespace platform::os
