#include "game/play/option_shots.hpp"

#include "game/play/options.hpp"
#include "game/play/players.hpp"
#include "game/runtime/arcade_long.hpp"

namespace {

std::uint8_t B(const std::uint8_t* p, std::size_t o) { return arcade_byte_read(p, o); }
void B_set(std::uint8_t* p, std::size_t o, std::uint32_t v) { arcade_byte_write(p, o, static_cast<std::uint8_t>(v)); }
std::uint16_t W(const std::uint8_t* p, std::size_t o) { return arcade_word_read(p, o); }
void W_set(std::uint8_t* p, std::size_t o, std::uint32_t v) { arcade_word_write(p, o, static_cast<std::uint16_t>(v)); }

}  // namespace

void option_volley_step(Routine fire) {
    std::uint8_t* o = reg_a6;
    std::uint8_t* rec = reg_a4;
    const bool hyper = (W(rec, pr::flags) & PLAYER_HYPER) != 0;
    const std::uint16_t shot_power = W(rec, pr::shot_power);
    bool fire_now = false;
    if ((B(o, os::pressed) & 0x10) != 0) {
        B_set(rec, pr::option_volley_steps, B(rec, pr::option_volley_base) + (hyper ? 4 : shot_power / 2));
        const std::uint16_t flags = W(o, os::flags);
        W_set(o, os::flags, flags & ~OPTIONS_RAPID_PRESS);
        if ((flags & OPTIONS_RAPID_PRESS) != 0) {
            W_set(o, os::flags, W(o, os::flags) | OPTIONS_VOLLEY_FIRED);
            B_set(rec, pr::option_volley_steps, 0);
            fire_now = true;
        } else {
            W_set(o, os::flags, W(o, os::flags) & ~OPTIONS_VOLLEY_FIRED);
            if ((flags & OPTIONS_VOLLEY_FIRED) != 0)
                B_set(rec, pr::option_volley_timer, 1);
            else
                fire_now = true;
        }
    } else {
        W_set(o, os::flags, W(o, os::flags) & ~OPTIONS_VOLLEY_FIRED);
        if (B(rec, pr::option_volley_steps) == 0) return;
        const auto timer = static_cast<std::uint8_t>(B(rec, pr::option_volley_timer) - 1);
        B_set(rec, pr::option_volley_timer, timer);
        if (timer != 0) return;
        B_set(rec, pr::option_volley_steps, B(rec, pr::option_volley_steps) - 1);
        W_set(o, os::flags, W(o, os::flags) | OPTIONS_VOLLEY_FIRED);
        fire_now = true;
    }
    if (!fire_now) return;
    B_set(rec, pr::option_volley_timer, hyper || shot_power == 8 ? 2 : B(rec, pr::option_volley_interval));
    fire();
}

void option_shots_fire_style_a() {}
void option_shots_fire_style_b() {}
void option_shots_fire_style_c() {}
