#include "platform/sound/sound_virtual.hpp"

#include <cstdint>

#include "platform/sound/bgm.hpp"
#include "platform/sound/sfx.hpp"

namespace {

std::uint64_t fields_played;  // zero at load

// Frames of a rate in field n: the whole frames up to the end of the field less those before it.
std::uint32_t frames_in_field(std::uint64_t field, std::uint64_t rate) {
    const auto before = field * rate * 1001 / 60000;
    const auto through = (field + 1) * rate * 1001 / 60000;
    return static_cast<std::uint32_t>(through - before);
}

}  // namespace

void pc_sound_use_virtual_device(bool on) {
    pc_sfx_use_virtual_device(on);
    pc_bgm_use_virtual_device(on);
}

void pc_sound_virtual_field() {
    pc_bgm_worker_pass();
    pc_sfx_virtual_play(frames_in_field(fields_played, sfx_output_rate));
    pc_bgm_virtual_play(4 * frames_in_field(fields_played, bgm_rate));
    ++fields_played;
}
