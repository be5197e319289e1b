// The program run as a child process on POSIX: fork and exec, its standard
// streams from and to files in the test's folder.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>
#include <vector>

#include "tests/exec_words.h"
#include "tests/program_runner.h"

namespace testing_program {

namespace fs = std::filesystem;

void ProgramRun::SetUp() {
    // A writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/vovorev-run-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
}
void ProgramRun::TearDown() {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
}

Outcome ProgramRun::run(const std::map<std::string, std::string>& env, const std::string& stdin_text,
                        const std::vector<std::string>& args) {
    std::vector<std::string> vars = environment_with(env);
    const std::vector<char*> envp = exec_array(vars);

    const fs::path in = dir_ / "stdin", out = dir_ / "stdout", err = dir_ / "stderr";
    std::ofstream(in, std::ios::binary) << stdin_text;
    // execve does not search PATH and runs after the chdir below, so a relative path would be
    // resolved from the test's folder.
    const std::string binary = binary_;
    std::vector<std::string> words = {binary};
    words.insert(words.end(), args.begin(), args.end());
    const std::vector<char*> argv = exec_array(words);

    // The argument and environment arrays are built before the fork, which leaves the child only
    // plain system calls to make before execve.
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir_.c_str()) != 0) _exit(126);
        const int fd_in = open(in.c_str(), O_RDONLY);
        const int fd_out = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int fd_err = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd_in < 0 || fd_out < 0 || fd_err < 0) _exit(126);
        const rlimit size{file_size_limit_, file_size_limit_};
        // The limit survives execve and also covers the stdout and stderr files.
        if (file_size_limit_ > 0 && setrlimit(RLIMIT_FSIZE, &size) != 0) _exit(126);
        dup2(fd_in, 0);
        dup2(fd_out, 1);
        dup2(fd_err, 2);
        execve(argv[0], argv.data(), envp.data());
        // Reached only when execve fails; 126 above means the setup failed. _exit skips the exit
        // handlers and stream buffers copied from the test process.
        _exit(127);
    }
    Outcome result;
    if (pid < 0) return result;
    // A guard against a program that never ends, not a measurement.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    int wstatus = 0;
    // WNOHANG returns 0 while the child runs, which lets the loop watch the deadline.
    while (waitpid(pid, &wstatus, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > give_up) {
            kill(pid, SIGKILL);
            // Reaps the killed child, so that it does not remain as a zombie.
            waitpid(pid, &wstatus, 0);
            ADD_FAILURE() << "the program did not end";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A child ended by a signal, the SIGKILL above included, keeps status -1.
    if (WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
    result.out = slurp(out);
    result.err = slurp(err);
    return result;
}

}  // namespace testing_program
