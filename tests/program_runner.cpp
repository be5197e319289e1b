/*
 * Reads files back as raw bytes and starts runs from script text passed by file.
 */
#include "tests/program_runner.h"

#include <fstream>
#include <sstream>

namespace testing_program {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

Outcome ProgramRun::run_script(const std::string& text) {
    const fs::path script = dir_ / "input.script";
    // The temporary stream closes at the semicolon, so the script is complete before the child
    // starts.
    std::ofstream(script, std::ios::binary) << text;
    return run({{"VOVOREV_SCRIPT", script.string()}});
}

}  // namespace testing_program
