// The explosion scripts: frame and timing lists built from their descriptions, and the two
// script tables whose links the boot stores.
#include "game/enemies/effects_tables.hpp"

namespace {

// Writes the scripts' lists end to end in description order. A list is a header, a shift where the
// description has one, then two words a frame, with no end mark of its own.
consteval std::array<std::uint16_t, EXPLOSION_FRAME_WORDS> frame_lists_built() {
    std::array<std::uint16_t, EXPLOSION_FRAME_WORDS> words{};
    std::size_t at = 0;
    const auto put = [&](std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) {
        words[at++] = a;
        words[at++] = b;
        words[at++] = c;
        words[at++] = d;
    };
    const auto header = [&](std::uint16_t size, std::int16_t y, std::int16_t x, std::int16_t shift) {
        put(0xFFFF, size, static_cast<std::uint16_t>(y), static_cast<std::uint16_t>(x));
        // A shift's low word (the short axis) is 0 in every script.
        if (shift != 0) put(0xFFFE, 0, static_cast<std::uint16_t>(shift), 0);
    };
    for (const ExplosionScriptDesc& d : explosion_script_descs) {
        header(d.size, d.offset_y, d.offset_x, d.shift);
        std::size_t shown = 0;
        for (const auto& run : d.first_codes) {
            // A run starting at 0 is an unfilled slot; a run {5, 7} gives the three frames 5, 6
            // and 7.
            if (run[0] == 0) continue;
            for (std::uint16_t code = run[0]; code <= run[1]; ++code) {
                // The second header goes in ahead of the fourth frame, counted across the runs, so
                // a script of three frames or fewer does not get it.
                if (shown == 3 && d.second_size != 0)
                    header(d.second_size, d.second_offset_y, d.second_offset_x, d.second_shift);
                words[at++] = 0;
                words[at++] = code;
                ++shown;
            }
        }
    }
    // A throw reached in a consteval function stops the build, so the table size must be kept in
    // step with the descriptions.
    if (at != words.size()) throw "explosion frame lists do not fill their table";
    return words;
}

consteval std::array<std::uint16_t, EXPLOSION_TIMING_WORDS> timing_lists_built() {
    std::array<std::uint16_t, EXPLOSION_TIMING_WORDS> words{};
    std::size_t at = 0;
    for (const ExplosionScriptDesc& d : explosion_script_descs) {
        // Playback steps both lists together, so each frame needs its own timing.
        if (explosion_frame_count(d) != explosion_timing_count(d)) throw "a script's frames and timings differ";
        // A run {3, 2} writes the timing 2 three times.
        for (const auto& run : d.timings)
            for (std::uint16_t i = 0; i < run[0]; ++i) words[at++] = run[1];
        words[at++] = 0xFFFF;
    }
    if (at != words.size()) throw "explosion timing lists do not fill their table";
    return words;
}

}  // namespace

constinit const std::array<std::uint16_t, EXPLOSION_FRAME_WORDS> explosion_frame_lists = frame_lists_built();
constinit const std::array<std::uint16_t, EXPLOSION_TIMING_WORDS> explosion_timing_lists = timing_lists_built();

constinit ExplosionScriptTable explosion_scripts = link_slots_shipped<EXPLOSION_SCRIPT_LINKS>();
constinit ExplosionScriptTable explosion_scripts_b = link_slots_shipped<EXPLOSION_SCRIPT_LINKS>();
