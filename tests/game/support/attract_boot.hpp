#pragma once
// The booted-disc fixture of the attract sequence's tests (disc_boot.hpp): from the boot's end
// on, each frame's sound commands are recorded; a card request made in a frame has been served
// by the next, as in the runner; frames_run counts the frames.

#include <algorithm>

#include "platform/card/memory_card.hpp"
#include "tests/game/runtime/sound_command_recorder.hpp"
#include "tests/game/support/disc_boot.hpp"

namespace test_support {

// The command the sound layer sends for one call.
inline SoundCommand sound_command_of(void (*call)()) {
    SoundCommandRecorder probe;
    probe.install();
    call();
    SoundCommandRecorder::uninstall();
    return probe.commands.at(0);
}

class AttractBootTest : public DiscBootTest {
protected:
    // `limit`: how many frames run_until runs at most.
    explicit AttractBootTest(int limit = run_limit) : frame_limit_(limit) {}

    void TearDown() override {
        SoundCommandRecorder::uninstall();
        DiscBootTest::TearDown();
    }

    // The boot, then the recorder installed.
    void boot() {
        ASSERT_NO_FATAL_FAILURE(DiscBootTest::boot());
        recorder.install();
    }

    // One game frame as the runner steps it; the frame's sound commands are what it sent.
    void frame() {
        recorder.commands.clear();
        DiscBootTest::frame();
        pc_mc_wait_performed();
        ++frames_run;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Runs frames until `done` holds after one (false when the limit comes first).
    template <class Done>
    bool run_until(Done done) {
        for (int i = 0; i < frame_limit_; ++i) {
            frame();
            if (done()) return true;
        }
        return false;
    }
    // The last frame sent the command.
    bool sent(const SoundCommand& c) const {
        return std::find(recorder.commands.begin(), recorder.commands.end(), c) != recorder.commands.end();
    }

    SoundCommandRecorder recorder;
    int frames_run = 0;

private:
    int frame_limit_;
};

}  // namespace test_support
