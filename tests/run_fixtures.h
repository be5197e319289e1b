// The fixtures of the runs of the built program whose tests are in more
// than one file: those every build runs and the Linux-only ones
// (linux_runs_test.cpp).
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/program_runner.h"

namespace testing_program {

class HeadlessRun : public ProgramRun {};

class CommandLineRun : public ProgramRun {
protected:
    // A script that leaves a picture behind when it runs: the sign that the
    // program started.
    std::filesystem::path write_script(const std::string& name, const std::string& picture) {
        std::filesystem::path script = dir_ / name;
        std::ofstream(script) << "snap " << picture << "\nkey alt+f4\n";
        return script;
    }
    Outcome run_args(const std::vector<std::string>& args, std::map<std::string, std::string> env = {}) {
        env.insert({"VOVOREV_SCRIPT", ""});
        return run(env, "", args);
    }
};

}  // namespace testing_program
