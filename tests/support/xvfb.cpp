/*
 * Starts Xvfb as a child process, learns its display number through a pipe, and stops and reaps it
 * on destruction. The constructor returns only once the number has arrived or an error text is
 * set. A child that fails after the fork keeps its process id, so the destructor still collects
 * it, while the empty display marks it as not running.
 */
#include "tests/support/xvfb.hpp"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

// A server that has not announced its display by then is broken, not slow.
constexpr int start_timeout_ms = 30000;
// A server still running this long after SIGTERM is killed outright.
constexpr int stop_timeout_ms = 5000;

std::string find_on_path(const char* program) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // An empty entry means the current folder: "/a::/b" tries /a, then ".", then /b. Using <= lets
    // a trailing colon count as such an entry too.
    while (start <= folders.size()) {
        const std::size_t end = folders.find(':', start);
        const std::string folder = folders.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return {};
}

}  // namespace

XvfbServer::XvfbServer() {
    const std::string program = find_on_path("Xvfb");
    if (program.empty()) {
        error_ = "Xvfb is not installed (tools/setup.sh installs the xvfb package)";
        return;
    }
    int fds[2];
    if (pipe(fds) != 0) {
        error_ = "pipe failed";
        return;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        error_ = "fork failed";
        return;
    }
    if (pid == 0) {
        // The server must not outlive a test that is killed, and must hear SIGTERM whatever mask
        // the forking thread had.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        signal(SIGTERM, SIG_DFL);
        // If the parent died before the death signal was set up, that signal would never come; a
        // parent id of 1 shows the child was already handed over.
        if (getppid() == 1) _exit(127);
        close(fds[0]);
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) {
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
        }
        const std::string fd_text = std::to_string(fds[1]);
        execl(program.c_str(), "Xvfb", "-displayfd", fd_text.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
              "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    pid_ = pid;
    // The child must hold the only write end, or its exit would not end the pipe and the loop
    // would sit out the whole timeout.
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    // Reads a byte at a time up to the newline: '9', '9', '\n' gives ":99". The timeout applies to
    // each wait, not to the whole line.
    for (;;) {
        if (poll(&p, 1, start_timeout_ms) <= 0) {
            error_ = "Xvfb did not announce a display";
            break;
        }
        char c = 0;
        if (read(fds[0], &c, 1) != 1) {
            error_ = "Xvfb ended before it announced a display";
            break;
        }
        if (c == '\n') {
            display_ = ":" + number;
            break;
        }
        number.push_back(c);
    }
    close(fds[0]);
}

XvfbServer::~XvfbServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    // Polls every 10 ms, up to 500 times. An error other than an interruption means there is no
    // child left to wait for.
    for (int waited = 0; waited < stop_timeout_ms; waited += 10) {
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_ || (done < 0 && errno != EINTR)) return;
        usleep(10000);
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
}

std::vector<std::string> opengl_child_environment(std::vector<std::string> environment,
                                                  const std::string& display) {
    std::string asan_options = "detect_leaks=0";
    std::vector<std::string> result;
    for (std::string& entry : environment) {
        if (entry.starts_with("ASAN_OPTIONS=")) {
            // The prefix is 13 characters long. Of repeated options the last one wins, so
            // "ASAN_OPTIONS=detect_leaks=1" becomes "detect_leaks=1:detect_leaks=0" and leak
            // checking stays off.
            asan_options = entry.substr(13) + ":detect_leaks=0";
        } else if (!entry.starts_with("SDL_VIDEO_DRIVER=") && !entry.starts_with("SDL_RENDER_DRIVER=") &&
                   !entry.starts_with("DISPLAY=") && !entry.starts_with("LSAN_OPTIONS=")) {
            result.push_back(std::move(entry));
        }
    }
    result.push_back("ASAN_OPTIONS=" + asan_options);
    result.push_back("DISPLAY=" + display);
    result.push_back("SDL_VIDEO_DRIVER=x11");
    result.push_back("SDL_RENDER_DRIVER=opengl");
    result.push_back("LIBGL_ALWAYS_SOFTWARE=1");
    return result;
}
