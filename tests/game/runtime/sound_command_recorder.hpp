#pragma once
// A stand-in for the sound driver: records every command the sound command layer sends and
// answers the queries the layer reads (running, status, start, resume) as a test sets them.

#include <cstdint>
#include <ostream>
#include <vector>

#include "game/runtime/sound_rpc.hpp"
#include "platform/sound/bgm.hpp"

inline bool operator==(const SoundCommand& x, const SoundCommand& y) {
    return x.code == y.code && x.a == y.a && x.b == y.b && x.c == y.c;
}

struct SoundCommandRecorder {
    std::vector<SoundCommand> commands;
    bool running[2] = {false, false};  // the answer to 0x80B0 + i: 0x1000 or 0
    int status = 1;                    // the answer to 0x100 + i
    int start_result = 0;              // the answer to 0x160 + i
    int resume_result = 0;             // the answer to 0x150 + i

    static SoundCommandRecorder*& current() {
        static SoundCommandRecorder* recorder = nullptr;
        return recorder;
    }
    static int answer(std::int32_t code, std::int32_t a, std::int32_t b, std::int32_t c) {
        SoundCommandRecorder& r = *current();
        r.commands.push_back({code, a, b, c});
        switch (code & ~1) {
        case 0x80B0: return r.running[code & 1] ? 0x1000 : 0;
        case 0x100: return r.status;
        case 0x160: return r.start_result;
        case 0x150: return r.resume_result;
        default: return 0;
        }
    }
    void install() {
        current() = this;
        sound_command_install(answer);
    }
    // A recorder that ends while installed takes itself out, so that no later command is written
    // into it (a test that returns early on a failed assertion does not reach its uninstall).
    ~SoundCommandRecorder() {
        if (current() == this) uninstall();
    }
    static void uninstall() {
        sound_command_install(nullptr);
        current() = nullptr;
    }
    std::vector<SoundCommand> take() {
        std::vector<SoundCommand> taken;
        taken.swap(commands);
        return taken;
    }
};

inline void PrintTo(const SoundCommand& c, std::ostream* os) {
    *os << std::hex << "{0x" << c.code << ", 0x" << c.a << ", 0x" << c.b << ", 0x" << c.c << "}" << std::dec;
}
