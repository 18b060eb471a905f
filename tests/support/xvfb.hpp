#pragma once
// A private X server (Xvfb) for tests that need a real GL renderer: it picks a free display
// itself and says which once it accepts connections, so nothing waits on a guess.

#include <string>
#include <vector>

class XvfbServer {
public:
    // Starts `Xvfb -displayfd N -screen 0 1024x768x24 -nolisten tcp`; check running().
    XvfbServer();
    // Stops the server it started (by its process id) and waits for it.
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool running() const { return pid_ > 0 && !display_.empty(); }
    // ":N", the value for DISPLAY.
    const std::string& display() const { return display_; }
    // Why the server is not running.
    const std::string& error() const { return error_; }

private:
    int pid_ = -1;
    std::string display_;
    std::string error_;
};

// The environment of a child that draws with the "opengl" renderer (Mesa in software) on the
// server at display: environment with the video and render drivers replaced. Leak checking is
// off in such a child: under the sanitizers the slow unwinder walks Mesa's JIT-registered frames
// and deadlocks on the unwinder's own lock, and the leaks it would see are Mesa's and X's.
std::vector<std::string> opengl_child_environment(std::vector<std::string> environment,
                                                  const std::string& display);
