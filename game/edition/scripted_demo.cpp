/*
 * Plays a demo's input script in place of player 1's buttons. scripted_demo_state_clear resets the
 * shared cursor, count and phase words and switches the input off; scripted_input_apply then moves
 * from off through starting to running and swaps the low byte of reg_d0 for the script's current
 * byte.
 */
#include "game/edition/scripted_demo.hpp"

#include "game/frontend/attract.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/registers.hpp"

#if EMBER_EDITION

std::uint32_t D_0028E7F8;
const std::uint8_t* D_0028E7FC;
std::uint16_t D_0028E800;
std::int16_t D_0028E804;
std::uint8_t ember_D_00291195;
std::uint16_t D_0028E80C;
std::uint16_t D_0028E814;
std::uint16_t D_0028E818;
std::uint16_t D_0028E81C;
std::uint16_t D_0028E820;
std::uint16_t D_0028E824;
std::uint16_t D_0028E828;

void scripted_demo_state_clear() {
    D_0028E7F8 = 0;
    D_0028E7FC = nullptr;
    D_0028E800 = 0;
    D_0028E804 = 0;
    ember_D_00291195 = 0;
    D_0028E80C = SCRIPTED_INPUT_OFF;
    D_0028E810 = 0;
    D_0028E814 = 0;
    D_0028E818 = 0;
    D_0028E81C = 0;
    D_0028E820 = 0;
    D_0028E824 = 0;
    D_0028E828 = DEMO_PHASE_WAITING;
}

void scripted_input_apply() {
    // A demo without a script leaves the pad alone, as when no demo runs.
    if (D_0028E80C == SCRIPTED_INPUT_OFF || D_0028E7FC == nullptr) return;
    const auto high = static_cast<std::uint16_t>(reg_w(reg_d0) & 0xFF00);
    if (D_0028E800 >= DEMO_SCRIPT_BYTES) {
        reg_set_w(reg_d0, high);
        return;
    }
    if (D_0028E80C == SCRIPTED_INPUT_STARTING) {
        D_0028E80C = SCRIPTED_INPUT_RUNNING;
        // The register file is saved around the reset, so nothing the reset changes there reaches
        // the caller.
        const RegisterImage kept;
        frame_counters_reset();
        kept.restore();
        reg_set_w(reg_d0, high);
        return;
    }
    // A loaded count of 3 holds its byte for this frame and two more; 0 and 1 both last one frame.
    if (--D_0028E804 <= 0) {
        D_0028E804 = D_0028E7FC[D_0028E800];
        ember_D_00291195 = D_0028E7FC[D_0028E800 + 1];
        D_0028E800 = static_cast<std::uint16_t>(D_0028E800 + 2);
    }
    reg_set_w(reg_d0, static_cast<std::uint16_t>(high | ember_D_00291195));
}

#endif
