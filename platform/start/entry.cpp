// The executable's entry point: the command line first (--help, --version,
// the options that stand for settings), then the program's own main, which
// knows nothing of options or hosts (app/main.cpp, compiled as program_main).
#include "platform/start/command_line.h"

int program_main();

int main(int argc, char** argv) {
    const int status = platform::take_command_line(argc, argv);
    if (status >= 0) return status;
    if (const int refused = platform::open_run_files(); refused >= 0) return refused;
    return program_main();
}
