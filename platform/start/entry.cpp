// The executable's entry point: the quit path first, before anything can
// block (so that SIGTERM and SIGINT end the run with its status from the
// first instruction on), then the command line (--help, --version, the
// options that stand for settings), then the program's own main, which
// knows nothing of options or hosts (main_loop/main.cpp, compiled as
// program_main); its end is said (--announce) with the status it returns.
#include <string>
#include <vector>

#include "platform/describe/announcer.h"
#include "platform/settings/settings.h"
#include "platform/start/command_line.h"
#include "platform/system/system.h"

int program_main();

int main(int argc, char** argv) {
    platform::os::start_quit_path();
    platform::os::prepare_standard_streams();
    const std::vector<std::string> words = platform::os::command_line_words(argc, argv);
    std::vector<const char*> args;
    for (const std::string& w : words) args.push_back(w.c_str());
    args.push_back(nullptr);
    const int status = platform::take_command_line(static_cast<int>(words.size()), args.data());
    if (status >= 0) return status;
    if (const int refused = platform::open_run_files(); refused >= 0) return refused;
    if (platform::switch_on(platform::Setting::announce)) platform::describe::announce_on_standard_output();
    const int ended = program_main();
    platform::describe::program_ended(ended);
    return ended;
}
