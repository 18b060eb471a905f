// The launcher on a real X server (a private Xvfb), as a player on a Linux desktop meets it:
// where the window comes back, with and without a window manager, and the message box that a
// stopped game shows before its window closes.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "launcher/desktop.hpp"
#include "tests/support/subprocess.hpp"
#include "tests/support/temp_folder.hpp"
#include "tests/support/x_windows.hpp"
#include "tests/support/xvfb.hpp"
#include "tools/iso/iso_writer.hpp"
#include "tools/test_disc/test_disc.hpp"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int guard_seconds = 60;
const std::string game_title = titles[1];

// A window manager started on the server for one test, stopped by its process id.
class WindowManager {
public:
    // evilwm, with the X server's built-in font (no font packages are needed).
    explicit WindowManager(const std::string& display) {
        const char* program = "evilwm";
        std::vector<std::string> environment{"DISPLAY=" + display, "PATH=/usr/bin:/bin"};
        std::vector<char*> env;
        for (auto& entry : environment) env.push_back(entry.data());
        env.push_back(nullptr);
        char* argv[] = {const_cast<char*>(program), const_cast<char*>("-fn"), const_cast<char*>("fixed"), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&pid_, program, &actions, nullptr, argv, env.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        XLook look(display);
        for (int waited = 0; pid_ > 0 && waited < 10000; waited += 20) {
            if (look.window_manager_running()) {
                running_ = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ~WindowManager() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    bool running() const { return running_; }

private:
    pid_t pid_ = -1;
    bool running_ = false;
};

// The first window with the title, as the test looks from outside, once it is viewable;
// nothing when none shows within the time.
std::optional<XWindowSeen> wait_for_window(XLook& look, const std::string& title, bool transient,
                                           std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        for (const XWindowSeen& seen : look.titled_windows()) {
            if (seen.title == title && seen.transient == transient && seen.viewable) return seen;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
}

class LauncherOnX : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.running()) << server.error();
        fs::copy_file(LAUNCHER_PROGRAM, folder.path() / "launcher");
        fs::copy_file(STUB_RUN_MODE_MODULE, folder.path() / modules[1]);
        ASSERT_TRUE(iso::save_file((folder.path() / "game.iso").string(),
                                   iso::build_image(test_disc::build_test_disc())));
    }

    fs::path preference(const char* name) const { return folder.path() / "IlkRoVan" / "IlkRoVan" / name; }

    // The launcher with the disc's path, drawing with the software renderer on the X server.
    ProcessResult run(const std::vector<std::string>& extra_environment) {
        std::vector<std::string> environment =
            opengl_child_environment(headless_child_environment(folder.path().string()), server.display());
        std::erase_if(environment, [](const std::string& e) { return e.starts_with("SDL_RENDER_DRIVER="); });
        environment.push_back("SDL_RENDER_DRIVER=software");
        environment.push_back("STUB_LOG=" + (folder.path() / "stub.log").string());
        for (const auto& entry : extra_environment) environment.push_back(entry);
        ProcessResult result = run_process({(folder.path() / "launcher").string(), "game.iso"}, environment,
                                           folder.path().string(), guard_seconds);
        EXPECT_TRUE(result.started);
        EXPECT_FALSE(result.timed_out);
        return result;
    }

    XvfbServer server;
    TempFolder folder;
};

// The stored place and size come back on the screen, and the exit stores them again, so that
// they hold over any number of restarts; on a 1024 x 768 screen a 768 x 576 window created
// centred would lie at (128, 96).
TEST_F(LauncherOnX, TheWindowComesBackWhereItWasLeft) {
    for (const char* manager : {static_cast<const char*>(nullptr), "evilwm"}) {
        SCOPED_TRACE(manager ? manager : "no window manager");
        std::optional<WindowManager> wm;
        if (manager) {
            wm.emplace(server.display());
            ASSERT_TRUE(wm->running()) << manager << " did not start (tools/setup.sh installs it)";
        }
        const std::string stored = "100 120 640 480 0 0\n";
        fs::create_directories(preference("").parent_path());
        ASSERT_TRUE(write_file(preference("window-placement"), stored));
        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE("start " + std::to_string(start));
            std::optional<XWindowSeen> seen;
            std::thread watcher([&] {
                XLook look(server.display());
                seen = wait_for_window(look, game_title, false, std::chrono::seconds(20));
                // The window has had its time to settle when the module is running.
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                if (seen) {
                    for (const XWindowSeen& now : look.titled_windows()) {
                        if (now.id == seen->id) seen = now;
                    }
                }
            });
            const ProcessResult result = run({"STUB_HOLD_MS=1500"});
            watcher.join();
            EXPECT_EQ(result.exit_code, 0) << result.err;
            ASSERT_TRUE(seen.has_value());
            EXPECT_EQ(seen->x, 100);
            EXPECT_EQ(seen->y, 120);
            EXPECT_EQ(seen->width, 640);
            EXPECT_EQ(seen->height, 480);
            EXPECT_EQ(read_file(preference("window-placement")), stored);
        }
    }
}

// A game that stops shows why in a message box over its window, also when the launcher was
// started with the disc's path (from a terminal or a script); the window is still there while
// the box is, and closes only after the player has closed the box.
TEST_F(LauncherOnX, AStoppedGameShowsItsReasonBeforeTheWindowCloses) {
    std::atomic<bool> box_seen{false}, window_with_box{false};
    std::thread player([&] {
        XLook look(server.display());
        const auto box = wait_for_window(look, game_title, true, std::chrono::seconds(30));
        if (!box) return;
        box_seen = true;
        for (const XWindowSeen& seen : look.titled_windows()) {
            if (seen.title == game_title && !seen.transient && seen.viewable) window_with_box = true;
        }
        look.request_close(box->id);
    });
    const ProcessResult result = run({"STUB_FAIL=1"});
    player.join();
    EXPECT_TRUE(box_seen);
    EXPECT_TRUE(window_with_box);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find("Game stopped. stub module failed in mode 1"), std::string::npos) << result.err;
}

}  // namespace
