// Tables of the second edition's scripted attract demo: the three demos and their input scripts.
//
// Each script opens with its own pairs (a pause, then the first moves), then repeats one phrase of
// moves with the shot (A) and the laser (B): sweeps to each side, climbs and dives, a pause now and
// then. The phrase moves the ship as far left as right and as far up as down, so the ship roams
// without settling at an edge. Script 1 plays it mirrored (left and right exchanged), scripts 1
// and 2 start it at other pairs, and each round holds its long moves a frame shorter, as written or
// a frame longer in turn, so no two rounds are alike. A demo's 2400 frames reach about pair 380;
// the rest of each script is never played.
#include "game/edition/scripted_demo.hpp"

#include <iterator>

#include "game/tables/table_checks.hpp"

namespace {

struct ScriptPair {
    std::uint8_t hold;
    std::uint8_t input;
};

constexpr std::uint8_t up = 0x01, down = 0x02, left = 0x04, right = 0x08, shot = 0x10, laser = 0x20;

constexpr ScriptPair phrase[] = {
    {8, right | shot},       {4, down | shot},   {6, up | right | shot}, {5, up | shot},
    {3, 0},                  {9, left | shot},   {6, down | left | shot}, {4, shot},
    {2, 0},                  {10, laser},        {6, left | laser},       {6, right | laser},
    {3, 0},                  {7, down | right | shot}, {6, up | left | shot}, {12, shot},
};
constexpr std::size_t phrase_pairs = std::size(phrase);

constexpr std::uint8_t mirrored(std::uint8_t input) {
    const auto sides = static_cast<std::uint8_t>(input & (left | right));
    const std::uint8_t swapped = sides == left ? right : sides == right ? left : sides;
    return static_cast<std::uint8_t>((input & ~(left | right)) | swapped);
}

// The opening pairs, then the phrase from pair `first` on, mirrored or not, to the script's end.
template <std::size_t N>
consteval DemoScript script_make(const ScriptPair (&opening)[N], bool mirror, std::size_t first) {
    DemoScript bytes{};
    std::size_t n = 0;
    for (const ScriptPair& p : opening) {
        bytes[n++] = p.hold;
        bytes[n++] = p.input;
    }
    for (std::size_t i = 0; n < bytes.size(); ++i) {
        const ScriptPair& p = phrase[(first + i) % phrase_pairs];
        const auto round = static_cast<int>(((first + i) / phrase_pairs) % 3);
        const int hold = p.hold >= 4 ? p.hold + round - 1 : p.hold;
        bytes[n++] = static_cast<std::uint8_t>(hold);
        bytes[n++] = mirror ? mirrored(p.input) : p.input;
    }
    return bytes;
}

// Pairs a script has begun after `frames` frames of scripted input, as scripted_input_apply
// steps it (the first pair read as the ship starts, held one frame less).
consteval std::size_t pairs_begun(const DemoScript& script, int frames) {
    int hold = script[0];
    std::size_t cursor = 2;
    for (int f = 0; f < frames && cursor < script.size(); ++f) {
        if (--hold <= 0) {
            hold = script[cursor];
            cursor += 2;
        }
    }
    return cursor / 2;
}

// Bits of the input bytes a script plays within `frames` frames.
consteval std::uint8_t inputs_played(const DemoScript& script, int frames) {
    std::uint8_t bits = 0;
    const std::size_t pairs = pairs_begun(script, frames);
    for (std::size_t pair = 0; pair < pairs; ++pair) bits |= script[2 * pair + 1];
    return bits;
}

// Frames of scripted input in a demo: the 2400 frames of play less the starting frame, and the
// first, which only starts the scripted input.
constexpr int demo_script_frames = 2398;

constexpr ScriptPair opening_0[] = {
    {1, 0}, {93, up | left}, {8, left}, {19, down | left}, {20, down | right | shot}, {12, right | shot}};
constexpr ScriptPair opening_1[] = {{165, 0}, {16, right}, {3, right | shot}, {6, right}};
constexpr ScriptPair opening_2[] = {{144, 0}, {5, shot}, {7, 0}, {2, shot}};

constexpr DemoScript script_0 = script_make(opening_0, false, 0);
constexpr DemoScript script_1 = script_make(opening_1, true, 4);
constexpr DemoScript script_2 = script_make(opening_2, false, 9);

// A demo reaches about pair 380 of its script and plays lever and A and B bytes only.
consteval bool demo_form(const DemoScript& script) {
    const std::size_t pairs = pairs_begun(script, demo_script_frames);
    return pairs >= 370 && pairs <= 400 && (inputs_played(script, demo_script_frames) & ~0x3F) == 0;
}
static_assert(demo_form(script_0) && demo_form(script_1) && demo_form(script_2));

}  // namespace

const DemoScript D_00274040 = script_0;
const DemoScript D_00274840 = script_1;
const DemoScript D_00275040 = script_2;

constinit AttractDemoRecord debug_table_views[ATTRACT_DEMO_RECORDS] = {
    {0, 0, 2, 0, slot_placeholder(0x08), arcade_long_make(0x00300000)},
    {1, 2, 4, 4, slot_placeholder(0x18), arcade_long_make(0x00300800)},
    {2, 0, 6, 8, slot_placeholder(0x28), arcade_long_make(0x00301000)},
    {0, 0, 0, 0, arcade_long_make(0), arcade_long_make(0)},
};
