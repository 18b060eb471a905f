/*
 * Moves colours in two stages: writers change a bank and raise its flag, then palette_banks_flush
 * copies each flagged bank to its graphics-side copy, clears the flag and uploads. The loaders
 * take their arguments from the shared registers reg_d0, reg_a0 and reg_a1 rather than from
 * parameters. The brightness pulse runs last in the flush and writes straight into the background
 * copy, so the bank stays its unscaled source.
 */
#include "game/runtime/video/palette.hpp"

#include <cstring>
#include <iterator>

#include "game/enemies/ground.hpp"
#include "game/play/game_flow.hpp"
#include "game/runtime/video/fade.hpp"
#include "game/runtime/registers.hpp"

ArcadeColor g_palette_bank_b[BANK_COLORS];
std::uint16_t fade_areas_1;
ArcadeColor g_palette_bank_a[BANK_COLORS];
std::uint16_t fade_areas_3;
ArcadeColor fade_areas_4[TEXT_BANK_PALETTES * TEXT_PALETTE_COLORS];
std::uint16_t fade_areas_5;
ArcadeColor g_sprite_palette[BANK_COLORS];
ArcadeColor g_bg_palette[BANK_COLORS];
ArcadeColor g_text_palette[TEXT_PALETTE_COUNT * TEXT_PALETTE_COLORS];
std::uint8_t g_palette_pulse_timer[2];
std::int16_t g_palette_pulse_step;
std::uint16_t g_palette_pulse_brightness;

const FadeArea fade_areas[FADE_AREA_COUNT] = {
    {g_palette_bank_b, &fade_areas_1},
    {g_palette_bank_a, &fade_areas_3},
    {fade_areas_4, &fade_areas_5},
    {nullptr, nullptr},
};

namespace {

constexpr std::uint16_t pulse_brightness_start = 32;
constexpr std::uint16_t pulse_brightness_high = 59;  // turns down once above it
constexpr std::uint16_t pulse_brightness_low = 23;   // turns up once at or below it
constexpr std::size_t pulse_colors = 4;

// Scales from the bank on each call, never from the copy, so rounding does not build up. The
// upload comes before the step, so a new brightness first shows on the next call.
void pulse_step() {
    const ArcadeColor* bank = g_palette_bank_a + PALETTE_PULSE_PALETTE * PALETTE_COLORS;
    ArcadeColor* copy = g_bg_palette + PALETTE_PULSE_PALETTE * PALETTE_COLORS;
    for (std::size_t i = pulse_colors; i-- > 0;) {
        copy[i] = arcade_color_at_brightness(bank[i], g_palette_pulse_brightness);
    }
    bg_palette_upload();
    std::uint8_t& countdown = g_palette_pulse_timer[1];
    // With period 1 the countdown alternates between 1 and 0, so the brightness moves on every
    // second call.
    if (countdown != 0) {
        --countdown;
        return;
    }
    countdown = g_palette_pulse_timer[0];
    g_palette_pulse_brightness = static_cast<std::uint16_t>(g_palette_pulse_brightness + g_palette_pulse_step);
    // The test follows the step, so the brightness reaches 60 before falling and 23 before rising:
    // 37 steps each way, or 148 calls a cycle at period 1.
    if ((g_palette_pulse_step > 0 && g_palette_pulse_brightness > pulse_brightness_high) ||
        (g_palette_pulse_step < 0 && g_palette_pulse_brightness <= pulse_brightness_low)) {
        g_palette_pulse_step = static_cast<std::int16_t>(-g_palette_pulse_step);
    }
}

}  // namespace

void palettes_init() {
    std::memset(g_palette_bank_b, 0, sizeof g_palette_bank_b);
    std::memset(g_palette_bank_a, 0, sizeof g_palette_bank_a);
    std::memset(fade_areas_4, 0, sizeof fade_areas_4);
    fade_areas_1 = 0;
    fade_areas_3 = 0;
    fade_areas_5 = 0;
    g_palette_pulse_timer[0] = 1;
    g_palette_pulse_timer[1] = 1;
    g_palette_pulse_step = 1;
    g_palette_pulse_brightness = pulse_brightness_start;
}

// The banks keep their colours, so the next flush of a flagged bank brings back all its palettes,
// not just the one loaded.
void palettes_clear() {
    std::memset(g_text_palette, 0, sizeof g_text_palette);
    std::memset(g_bg_palette, 0, sizeof g_bg_palette);
    std::memset(g_sprite_palette, 0, sizeof g_sprite_palette);
    reg_a0 = reinterpret_cast<std::uint8_t*>(std::end(g_sprite_palette));
    reg_set_w(reg_d0, 0xFFFF);
}

void palette_banks_flush() {
    if (fade_areas_1 != 0) {
        std::memcpy(g_sprite_palette, g_palette_bank_b, sizeof g_sprite_palette);
        fade_areas_1 = 0;
        sprite_palette_upload();
    }
    if (fade_areas_3 != 0) {
        std::memcpy(g_bg_palette, g_palette_bank_a, sizeof g_bg_palette);
        fade_areas_3 = 0;
        bg_palette_upload();
    }
    if (fade_areas_5 != 0) {
        // The size is the bank's 240 colours; the copy's 256 would read past the bank's end.
        std::memcpy(g_text_palette, fade_areas_4, sizeof fade_areas_4);
        fade_areas_5 = 0;
        text_palette_upload();
    }
    // The scroll line is compared as signed, so 0xFFFF counts as -1 and still pulses. It must
    // follow the background flush, which would overwrite the scaled colours.
    if (g_stage == 0 && static_cast<std::int16_t>(g_scroll_line) <= PALETTE_PULSE_LAST_LINE) pulse_step();
}

void sprite_palette_load() {
    const std::size_t palette = reg_w(reg_d0);
    if (palette >= PALETTE_COUNT) return;
    std::memcpy(g_palette_bank_b + palette * PALETTE_COLORS, reg_a0, PALETTE_COLORS * sizeof(ArcadeColor));
    fade_areas_1 = 1;
}

void text_palette_load() {
    const std::size_t palette = reg_w(reg_d0);
    if (palette >= TEXT_BANK_PALETTES) return;
    std::memcpy(fade_areas_4 + palette * TEXT_PALETTE_COLORS, reg_a0,
                TEXT_PALETTE_COLORS * sizeof(ArcadeColor));
    fade_areas_5 = 1;
}

void palette_run_copy() {
    // A count word of 7 copies 16 colours. The word is left at 0xFFFF, which would mean 131072
    // colours, so set it again before another call.
    const std::size_t colors = 2 * (std::size_t{reg_w(reg_d0)} + 1);
    std::memmove(reg_a1, reg_a0, colors * sizeof(ArcadeColor));
    reg_a0 += colors * sizeof(ArcadeColor);
    reg_a1 += colors * sizeof(ArcadeColor);
    reg_set_w(reg_d0, 0xFFFF);
}

void palette_words_copy() {
    constexpr std::size_t bytes = 16 * sizeof(ArcadeColor);
    std::memmove(reg_a1, reg_a0, bytes);
    reg_a0 += bytes;
    reg_a1 += bytes;
}
