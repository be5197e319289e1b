// Runs the built program as a child process, in a temporary folder, with a
// script or an environment of the test's choosing, and hands back its exit
// status and what it printed.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace testing_program {

struct Outcome {
    int status = -1;  // exit status, or -1 when the run did not exit by itself
    std::string out, err;
};

std::string slurp(const std::filesystem::path& p);

class ProgramRun : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the program in the temporary folder. `env` entries replace those
    // of this process; an empty value removes the variable.
    // `args` follow the program's name on its command line.
    Outcome run(const std::map<std::string, std::string>& env, const std::string& stdin_text = "",
                const std::vector<std::string>& args = {});
    // Runs the program headless under the script `text`.
    Outcome run_script(const std::string& text);
    // Writes `text` to `p` as it is.
    static void write(const std::filesystem::path& p, const std::string& text);
    // What is in the run's folder but the runner's own files, sorted.
    std::vector<std::string> left_in_folder() const;

    std::filesystem::path dir_;
    // The program run: the built one unless a test runs a copy.
    std::string binary_ = VOVOREV_BINARY;
    // The largest file the run may write (RLIMIT_FSIZE, in bytes): a disk
    // that fills up; 0 for no limit.
    unsigned long file_size_limit_ = 0;
};

}  // namespace testing_program
