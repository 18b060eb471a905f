/*
 * Runs a child program to its end and collects its standard output, standard error and exit
 * status. Two pipes carry the output, and a third tells the parent whether the exec took place.
 * The parent reads both outputs in one poll loop until each reaches end of file or the deadline
 * passes, then reaps the child. The environment passed in replaces the parent's entirely, and a
 * helper builds one for headless runs.
 */
#include "tests/support/subprocess.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <chrono>

namespace {

// The pointers borrow from `strings`, which must outlive the result unchanged; execve needs the
// closing null pointer.
std::vector<char*> c_strings(const std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (const auto& s : strings) result.push_back(const_cast<char*>(s.c_str()));
    result.push_back(nullptr);
    return result;
}

}  // namespace

ProcessResult run_process(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                          const std::string& working_folder, int timeout_seconds,
                          const SignalOnOutput* signal_on_output) {
    ProcessResult result;
    int out_pipe[2], err_pipe[2], exec_pipe[2];
    if (pipe(out_pipe) != 0) return result;
    if (pipe(err_pipe) != 0) {
        close(out_pipe[0]), close(out_pipe[1]);
        return result;
    }
    // Reports a failed chdir or exec to the parent; closed by a successful exec.
    if (pipe2(exec_pipe, O_CLOEXEC) != 0) {
        close(out_pipe[0]), close(out_pipe[1]), close(err_pipe[0]), close(err_pipe[1]);
        return result;
    }
    // Built before the fork, so the child has no memory to allocate between fork and exec.
    auto argv = c_strings(arguments);
    auto envp = c_strings(environment);

    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out_pipe[1], STDOUT_FILENO);
        dup2(err_pipe[1], STDERR_FILENO);
        close(out_pipe[0]), close(out_pipe[1]), close(err_pipe[0]), close(err_pipe[1]);
        close(exec_pipe[0]);
        int code = 0;
        if (chdir(working_folder.c_str()) == 0) execve(argv[0], argv.data(), envp.data());
        code = errno;
        (void)!write(exec_pipe[1], &code, sizeof code);
        _exit(127);
    }
    // The parent must drop its own write ends, or the reads below would never see end of file.
    close(out_pipe[1]), close(err_pipe[1]), close(exec_pipe[1]);
    if (pid < 0) {
        close(out_pipe[0]), close(err_pipe[0]), close(exec_pipe[0]);
        return result;
    }
    int exec_error = 0;
    // A successful exec closes the pipe with nothing written, so read gives 0; a failed chdir or
    // exec sends its errno first, so read gives 4 bytes and `started` is false.
    result.started = read(exec_pipe[0], &exec_error, sizeof exec_error) == 0;
    close(exec_pipe[0]);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open_count = 2;
    bool signalled = false;
    while (open_count > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.timed_out = true;
            kill(pid, SIGKILL);
            break;
        }
        const int ready = poll(fds, 2, static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
                // Searches all the output so far, so a text split between two reads is still
                // found; the signal goes out once.
                if (signal_on_output && !signalled &&
                    (result.out.find(signal_on_output->text) != std::string::npos ||
                     result.err.find(signal_on_output->text) != std::string::npos)) {
                    kill(pid, signal_on_output->signal_number);
                    signalled = true;
                }
            } else if (n == 0 || errno != EINTR) {
                close(fds[i].fd);
                // poll skips a negative descriptor, so the other stream can go on alone.
                fds[i].fd = -1;
                --open_count;
            }
        }
    }
    for (auto& fd : fds) {
        if (fd.fd >= 0) close(fd.fd);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal, as after a timeout, leaves `exit_code` at its initial value.
    if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
    return result;
}

std::vector<std::string> headless_child_environment(const std::string& home) {
    std::vector<std::string> environment = {
        "SDL_VIDEO_DRIVER=dummy", "SDL_RENDER_DRIVER=software", "SDL_AUDIO_DRIVER=dummy",
        "XDG_DATA_HOME=" + home,  "HOME=" + home,
    };
    // Sanitizer options and the library path pass through only when the parent has them set.
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "LD_LIBRARY_PATH"}) {
        if (const char* value = std::getenv(name)) environment.push_back(std::string(name) + "=" + value);
    }
    return environment;
}
