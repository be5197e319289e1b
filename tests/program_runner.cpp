#include "tests/program_runner.h"

#include <algorithm>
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

void ProgramRun::write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

std::vector<std::string> ProgramRun::left_in_folder() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) {
        const std::string name = e.path().filename().string();
        if (name != "stdin" && name != "stdout" && name != "stderr" && name != "input.script") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace testing_program
