// A typical scripted session of the built program (tools/typical_session.vsc:
// every window state, the menus, keys, checks and two pictures), a process
// start to its end, against /bin/true started the same way: each iteration
// times one of each, one after the other, so that both meet the same load.
// The ratio is the session's time to /bin/true's (the rate ratio is its
// inverse).
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/timing.h"

extern char** environ;

namespace bench {

namespace {

// Runs argv to its end with `env`, in `folder`; its exit status, -1 when it
// could not be started.
int run_process(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& folder) {
    std::vector<char*> args, vars;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    for (const std::string& v : env) vars.push_back(const_cast<char*>(v.c_str()));
    args.push_back(nullptr);
    vars.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), vars.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// The environment without the program's own settings, and the script.
std::vector<std::string> session_environment() {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
        if (std::string(*e).rfind("VOVOREV_", 0) != 0) env.emplace_back(*e);
    env.push_back(std::string("VOVOREV_SCRIPT=") + VOVOREV_SOURCE_DIR "/tools/typical_session.vsc");
    return env;
}

void BM_HeadlessSession(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("vovorev-bench-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::vector<std::string> env = session_environment();
    double session_total = 0, true_total = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        const int status = run_process({VOVOREV_BINARY}, env, folder.string());
        const double took = seconds_between(start, Clock::now());
        if (status != 0) {
            state.SkipWithError("the session did not end with status 0");
            break;
        }
        state.SetIterationTime(took);
        session_total += took;
        start = Clock::now();
        if (run_process({"/bin/true"}, env, folder.string()) != 0) {
            state.SkipWithError("/bin/true failed");
            break;
        }
        true_total += seconds_between(start, Clock::now());
    }
    fs::remove_all(folder);
    if (true_total > 0) state.counters["ratio_to_floor"] = session_total / true_total;
    state.SetLabel("vs /bin/true");
}
BENCHMARK(BM_HeadlessSession)->UseManualTime();

}  // namespace

}  // namespace bench
