// The main of every test program: a headless environment, set before anything starts SDL and
// inherited by the programs the tests run as child processes.
#include <cstdlib>

#include <gtest/gtest.h>

namespace {

void set_environment(const char* name, const char* value) {
#if defined(_WIN32)
    _putenv_s(name, value);
#else
    setenv(name, value, 1);
#endif
}

}  // namespace

#if ILKROVAN_SANITIZE
// Leaks inside the system libraries SDL loads (display, EGL, D-Bus, audio) are not ours to fix;
// the slow unwinder sees through them to the SDL frame that names them.
extern "C" const char* __lsan_default_options() { return ILKROVAN_LSAN_OPTIONS; }
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
#endif

int main(int argc, char** argv) {
    // No window system, no sound device; tests that need another driver set SDL's hint.
    set_environment("SDL_VIDEO_DRIVER", "offscreen");
    set_environment("SDL_AUDIO_DRIVER", "dummy");
    set_environment("SDL_RENDER_DRIVER", "software");
    // Each test points the preference folder at a temporary folder of its own; this one only
    // keeps a test that forgets out of the user's home.
    set_environment("XDG_DATA_HOME", ILKROVAN_TEST_HOME);
#if ILKROVAN_SANITIZE
    set_environment("LSAN_OPTIONS", ILKROVAN_LSAN_OPTIONS);
    set_environment("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1");
#endif
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
