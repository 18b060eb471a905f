/*
 * Large background objects are set up, scrolled, drawn and released here. A stage's table supplies
 * a setup routine, which fills the object at reg_a6 and stores the matching update routine in it;
 * that update then releases the object or moves it with the scroll and draws it. Nearly all
 * objects share two templates fed by a constant descriptor, while stage2_scenery_05 has its own
 * code with two parts and a frame animation driven by the scroll line. The list of update routines
 * at the end lets a stored routine be checked against the known ones.
 */
#include "game/enemies/scenery.hpp"

#include "game/enemies/enemies.hpp"
#include "game/enemies/enemies_local.hpp"
#include "game/enemies/ground.hpp"
#include "game/enemies/scroll_events.hpp"
#include "game/menus/simulation.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/motion.hpp"
#include "game/runtime/video/sprite_entry.hpp"
#include "game/saves/replay.hpp"

namespace {

// What besides its position releases an object: a boss-start simulation run or game mode 2 (the
// object then never shows), and the stage-1 mid-boss's destruction signal.
constexpr std::uint8_t RELEASE_POSITION = 0, RELEASE_MODES = 1, RELEASE_SIGNAL_1 = 2;

struct SceneryDesc {
    // These constants are fixed for the object's whole life. The setup copies code and sprite_word
    // into the object, while the update reads draw, threshold and release straight from the
    // descriptor.
    std::uint16_t code;
    std::uint16_t sprite_word;
    Routine draw;             // the sprite layer's draw
    // The value is stored unsigned but stands for a negative position: 0xB800 is -0x4800. The
    // update has to cast it back before comparing.
    std::uint16_t threshold;  // released once its long-axis position is below this (signed)
    // The bits add reasons to release; the position test applies whatever they are, which is why
    // RELEASE_POSITION can be zero.
    std::uint8_t release;
};

// This is the one descriptor that also listens to g_enemy_signal_1, so it can go while its
// position is still above the threshold.
constexpr SceneryDesc stage1_scenery_00{0x1AC0, 0x24D0, sprite_draw_layer3, 0xB800, RELEASE_MODES | RELEASE_SIGNAL_1};
constexpr SceneryDesc stage1_scenery_01{0x1AC1, 0x1470, sprite_draw_layer3, 0xD800, RELEASE_MODES};
// The comparison is strictly "below", so a threshold ending in 1 also releases an object standing
// exactly on the round value: 0xD400 goes here, while stage1_scenery_01 still keeps an object at
// 0xD800.
constexpr SceneryDesc stage1_scenery_02{0x1AC2, 0x1690, sprite_draw_layer3, 0xD401, RELEASE_MODES};
constexpr SceneryDesc stage1_scenery_03{0x1AC3, 0x26A8, sprite_draw_layer3, 0xB401, RELEASE_MODES};
constexpr SceneryDesc stage1_scenery_04{0x1AC4, 0x26B0, sprite_draw_layer3, 0xB401, RELEASE_MODES};
constexpr SceneryDesc stage1_scenery_05{0x1AC5, 0x2860, sprite_draw_layer3, 0xB001, RELEASE_MODES};
constexpr SceneryDesc stage1_scenery_06{0x1AC6, 0x28C0, sprite_draw_layer3, 0xB001, RELEASE_MODES};
constexpr SceneryDesc stage1_scenery_07{0x1AC7, 0x2660, sprite_draw_layer3, 0xB401, RELEASE_MODES};
constexpr SceneryDesc stage1_scenery_08{0x1AC8, 0x2A70, sprite_draw_layer3, 0xAC01, RELEASE_MODES};
constexpr SceneryDesc stage1_scenery_09{0x1AC9, 0x2A70, sprite_draw_layer3, 0xAC01, RELEASE_MODES};
// With RELEASE_POSITION this object and the next stay in the boss-start modes too, and leave by
// position alone.
constexpr SceneryDesc stage1_scenery_10{0x1ACA, 0x1E80, sprite_draw_layer3, 0xC401, RELEASE_POSITION};
constexpr SceneryDesc stage1_scenery_11{0x1ACB, 0x2090, sprite_draw_layer3, 0xC001, RELEASE_POSITION};
constexpr SceneryDesc stage1_scenery_12{0x1ACC, 0x0A50, sprite_draw_layer3, 0xEC01, RELEASE_MODES};
constexpr SceneryDesc stage2_scenery_00{0x1BF8, 0x2EE0, sprite_draw_layer3, 0xA400, RELEASE_MODES};
// This object draws on layer 2, while the other stage-2 descriptors use layer 3. The layer belongs
// to the descriptor, not to the stage.
constexpr SceneryDesc stage2_scenery_01{0x1BA0, 0x1F20, sprite_draw_layer2, 0xC400, RELEASE_MODES};
constexpr SceneryDesc stage2_scenery_02{0x1BA3, 0x2050, sprite_draw_layer3, 0xC000, RELEASE_POSITION};
constexpr SceneryDesc stage2_scenery_03{0x1BA4, 0x2A50, sprite_draw_layer3, 0xAC00, RELEASE_POSITION};
constexpr SceneryDesc stage2_scenery_04{0x1BF9, 0x1220, sprite_draw_layer3, 0xDC00, RELEASE_MODES};
// 0x9001 is -0x6FFF as a signed word, which is not far above the lowest 16-bit value of -0x8000.
constexpr SceneryDesc stage3_scenery_00{0x1CBF, 0x38A0, sprite_draw_layer2, 0x9001, RELEASE_MODES};
constexpr SceneryDesc stage3_scenery_01{0x1CC0, 0x3920, sprite_draw_layer2, 0x9001, RELEASE_MODES};
constexpr SceneryDesc stage3_scenery_02{0x1CC1, 0x3920, sprite_draw_layer2, 0x9001, RELEASE_MODES};
constexpr SceneryDesc stage3_scenery_03{0x1CC2, 0x1040, sprite_draw_layer2, 0xE001, RELEASE_MODES};
constexpr SceneryDesc stage3_scenery_04{0x1CC3, 0x3920, sprite_draw_layer2, 0x9001, RELEASE_MODES};
constexpr SceneryDesc stage3_scenery_05{0x1CC4, 0x3920, sprite_draw_layer2, 0x9001, RELEASE_MODES};
constexpr SceneryDesc stage3_scenery_06{0x1CC5, 0x3920, sprite_draw_layer2, 0x9001, RELEASE_MODES};
constexpr SceneryDesc stage3_scenery_07{0x1CC6, 0x1720, sprite_draw_layer2, 0xD401, RELEASE_MODES};
constexpr SceneryDesc stage3_scenery_08{0x1CC7, 0x3890, sprite_draw_layer2, 0x9001, RELEASE_MODES};
constexpr SceneryDesc stage3_scenery_09{0x1CC8, 0x3920, sprite_draw_layer2, 0x9001, RELEASE_MODES};
constexpr SceneryDesc stage3_scenery_10{0x1CC9, 0x3920, sprite_draw_layer2, 0x9001, RELEASE_MODES};
constexpr SceneryDesc stage3_scenery_11{0x1CCA, 0x3920, sprite_draw_layer2, 0x9001, RELEASE_MODES};
constexpr SceneryDesc stage3_scenery_12{0x1CCB, 0x3920, sprite_draw_layer2, 0x9001, RELEASE_MODES};
constexpr SceneryDesc stage3_scenery_13{0x1CCC, 0x1E70, sprite_draw_layer2, 0xC401, RELEASE_MODES};
constexpr SceneryDesc stage4_scenery_00{0x1D84, 0x3520, sprite_draw_layer3, 0x9800, RELEASE_MODES};
constexpr SceneryDesc stage4_scenery_01{0x1DBE, 0x0F20, sprite_draw_layer3, 0xE400, RELEASE_MODES};
constexpr SceneryDesc stage4_scenery_02{0x1DBF, 0x0F20, sprite_draw_layer3, 0xE400, RELEASE_MODES};
constexpr SceneryDesc stage4_scenery_03{0x1DC0, 0x0F20, sprite_draw_layer3, 0xE400, RELEASE_MODES};
// Unlike its three neighbours with the same threshold and sprite word, this one has no mode bit
// and stays in the boss-start modes.
constexpr SceneryDesc stage4_scenery_04{0x1DC1, 0x0F20, sprite_draw_layer3, 0xE400, RELEASE_POSITION};
constexpr SceneryDesc stage4_scenery_05{0x1DBD, 0x2F20, sprite_draw_layer3, 0xA400, RELEASE_MODES};
constexpr SceneryDesc stage5_scenery_00{0x1F1F, 0x1EA0, sprite_draw_layer2, 0xC400, RELEASE_MODES};
constexpr SceneryDesc stage5_scenery_01{0x1F20, 0x2920, sprite_draw_layer2, 0xB000, RELEASE_MODES};
constexpr SceneryDesc stage5_scenery_02{0x1F21, 0x1250, sprite_draw_layer2, 0xDC00, RELEASE_MODES};
constexpr SceneryDesc stage5_scenery_03{0x1F5E, 0x1B20, sprite_draw_layer2, 0xCC00, RELEASE_MODES};

// A simulation counts when it is both active and started at a boss; game mode 2 counts by itself.
bool boss_start_modes() { return (g_simulation_active != 0 && g_simulation_boss_start != 0) || g_game_mode == 2; }

// The view is valid while reg_a6 points to the object being run, so these routines must be called
// with that register already set.
SceneryObject& object() { return *reinterpret_cast<SceneryObject*>(reg_a6); }

template <const SceneryDesc& D, Routine Update>
void scenery_setup_common() {
    // The descriptor and the update are template arguments, so each object gets plain functions
    // without parameters, which is the form that Routine tables and the object's routine field can
    // hold.
    SceneryObject& o = object();
    o.sprite_word = D.sprite_word;
    arcade_long_set(o.code, D.code);
    // The routine is packed into a 32-bit value and passes through reg_tmp, so that register is
    // overwritten by every setup. Position is not written here and must already be in the object.
    reg_tmp = enemy_routine_pack(Update);
    arcade_long_set(o.routine, reg_tmp);
}

// The colour byte goes into the low byte of the colour word.
template <const SceneryDesc& D, Routine Update, std::uint8_t Colour>
void scenery_setup() {
    scenery_setup_common<D, Update>();
    // The high byte survives: a colour word of 0x1200 with Colour 0x14 becomes 0x1214.
    object().colour = static_cast<std::uint16_t>((object().colour & 0xFF00) | Colour);
}

// The alternative setups write the whole colour word.
template <const SceneryDesc& D, Routine Update, std::uint16_t Colour>
void scenery_setup_word() {
    scenery_setup_common<D, Update>();
    // Nothing of the old word is kept, so leftover high bits cannot affect the alternative
    // colours.
    object().colour = Colour;
}

template <const SceneryDesc& D>
void scenery_update() {
    SceneryObject& o = object();
    // These tests come before scrolling and drawing, so an object that meets one is released
    // without a last frame on screen. Each bit only opens its own condition.
    if (((D.release & RELEASE_MODES) != 0 && boss_start_modes()) ||
        ((D.release & RELEASE_SIGNAL_1) != 0 && g_enemy_signal_1 != 0)) {
        entity_release();
        return;
    }
    reg_set_w(reg_d0, static_cast<std::uint16_t>(o.y));
    // The cast is essential. Left unsigned, 0xB800 would compare as 47104, which is more than a
    // signed 16-bit position can be, and the object would be released on its first update.
    if (o.y < static_cast<std::int16_t>(D.threshold)) {
        entity_release();
        return;
    }
    // The scroll is applied after the test, so the position compared above is the one left by the
    // previous update.
    entity_follow_scroll();
    scenery_draw(D.draw);
}

// Stage-2 entry 7.
constexpr std::uint16_t STAGE2_05_LAST_LINE = 558, STAGE2_05_FIRST_PART_LINE = 537, STAGE2_05_ANIMATION_LINE = 499;
// This is a packed pair, long axis in the upper half, subtracted as one 32-bit number. The borrow
// from the lower half counts: with x below 0x2400 the upper half falls by 0x0200, otherwise by
// 0x01FF.
constexpr std::uint32_t STAGE2_05_DRAW_SHIFT = 0x01FF2400;
constexpr std::int16_t STAGE2_05_SECOND_PART_Y = 0x4C00;
constexpr std::uint16_t STAGE2_05_FIRST_SIZE = 0x2720, STAGE2_05_SECOND_SIZE = 0x2320, STAGE2_05_COLOUR = 0x15;
// Both bytes are 2, so each frame lasts three updates: the countdown goes 2, 1, 0 and the picture
// changes on the next one.
constexpr std::uint16_t STAGE2_05_TIMERS = 0x0202;  // interval 2, countdown 2
// These two bytes are reached by offset, and the single word written by the setup at
// OBJECT_INTERVAL fills both.
constexpr std::size_t OBJECT_INTERVAL = 24, OBJECT_COUNTDOWN = 25;

constexpr std::array<SceneryFramePair, STAGE2_SCENERY_05_FRAMES> stage2_scenery_05_frames() {
    std::array<SceneryFramePair, STAGE2_SCENERY_05_FRAMES> frames{};
    for (std::uint16_t n = 0; n < STAGE2_SCENERY_05_FRAMES; ++n) {
        // The first part holds 0x1BC6 for entries 0 to 16 and then falls by one an entry: 17 gives
        // 0x1BC5. The second part falls from the start, 0x1BE6 at entry 0 and 0x1BD5 at entry 17.
        // Playback runs towards entry 0, so the codes rise on screen.
        const std::uint16_t first = n >= 17 ? static_cast<std::uint16_t>(0x1BD6 - n) : 0x1BC6;
        frames[n] = {{0, first}, {0, static_cast<std::uint16_t>(0x1BE6 - n)}};
    }
    return frames;
}

std::uint32_t object_pair(std::int16_t y, std::int16_t x) {
    // Each half goes through an unsigned 16-bit cast first. Without it, a negative x would be
    // sign-extended and overwrite the y half; with y 0x2000 and x -0x100 the result is 0x2000FF00.
    return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) | static_cast<std::uint16_t>(x);
}

}  // namespace

const std::array<SceneryFramePair, STAGE2_SCENERY_05_FRAMES> g_stage2_scenery_05_frames = stage2_scenery_05_frames();

// Each setup names its descriptor and the update built on that same descriptor. The two must stay
// a pair, or the object would be drawn and released by another object's layer and threshold.
void stage1_scenery_00_setup() { scenery_setup<stage1_scenery_00, stage1_scenery_00_update, 0x14>(); }
void stage1_scenery_01_setup() { scenery_setup<stage1_scenery_01, stage1_scenery_01_update, 0x13>(); }
void stage1_scenery_02_setup() { scenery_setup<stage1_scenery_02, stage1_scenery_02_update, 0x13>(); }
void stage1_scenery_03_setup() { scenery_setup<stage1_scenery_03, stage1_scenery_03_update, 0x16>(); }
void stage1_scenery_04_setup() { scenery_setup<stage1_scenery_04, stage1_scenery_04_update, 0x16>(); }
void stage1_scenery_05_setup() { scenery_setup<stage1_scenery_05, stage1_scenery_05_update, 0x12>(); }
void stage1_scenery_06_setup() { scenery_setup<stage1_scenery_06, stage1_scenery_06_update, 0x12>(); }
void stage1_scenery_07_setup() { scenery_setup<stage1_scenery_07, stage1_scenery_07_update, 0x12>(); }
void stage1_scenery_08_setup() { scenery_setup<stage1_scenery_08, stage1_scenery_08_update, 0x13>(); }
void stage1_scenery_09_setup() { scenery_setup<stage1_scenery_09, stage1_scenery_09_update, 0x13>(); }
void stage1_scenery_10_setup() { scenery_setup<stage1_scenery_10, stage1_scenery_10_update, 0x14>(); }
void stage1_scenery_11_setup() { scenery_setup<stage1_scenery_11, stage1_scenery_11_update, 0x14>(); }
void stage1_scenery_12_setup() { scenery_setup<stage1_scenery_12, stage1_scenery_12_update, 0x15>(); }
void stage2_scenery_00_setup() { scenery_setup<stage2_scenery_00, stage2_scenery_00_update, 0x13>(); }
void stage2_scenery_01_setup() { scenery_setup<stage2_scenery_01, stage2_scenery_01_update, 0x11>(); }
void stage2_scenery_02_setup() { scenery_setup<stage2_scenery_02, stage2_scenery_02_update, 0x12>(); }
void stage2_scenery_03_setup() { scenery_setup<stage2_scenery_03, stage2_scenery_03_update, 0x12>(); }
// The alternative differs from the normal setup in colour alone, 0x52 against 0x12, and shares its
// descriptor and update. It therefore needs no further entry in the list of known updates.
void stage2_scenery_02_setup_alt() { scenery_setup_word<stage2_scenery_02, stage2_scenery_02_update, 0x52>(); }
void stage2_scenery_03_setup_alt() { scenery_setup_word<stage2_scenery_03, stage2_scenery_03_update, 0x52>(); }
void stage2_scenery_04_setup() { scenery_setup<stage2_scenery_04, stage2_scenery_04_update, 0x15>(); }
void stage3_scenery_00_setup() { scenery_setup<stage3_scenery_00, stage3_scenery_00_update, 0x16>(); }
void stage3_scenery_01_setup() { scenery_setup<stage3_scenery_01, stage3_scenery_01_update, 0x16>(); }
void stage3_scenery_02_setup() { scenery_setup<stage3_scenery_02, stage3_scenery_02_update, 0x16>(); }
void stage3_scenery_03_setup() { scenery_setup<stage3_scenery_03, stage3_scenery_03_update, 0x16>(); }
void stage3_scenery_04_setup() { scenery_setup<stage3_scenery_04, stage3_scenery_04_update, 0x16>(); }
void stage3_scenery_05_setup() { scenery_setup<stage3_scenery_05, stage3_scenery_05_update, 0x16>(); }
void stage3_scenery_06_setup() { scenery_setup<stage3_scenery_06, stage3_scenery_06_update, 0x16>(); }
void stage3_scenery_07_setup() { scenery_setup<stage3_scenery_07, stage3_scenery_07_update, 0x16>(); }
void stage3_scenery_08_setup() { scenery_setup<stage3_scenery_08, stage3_scenery_08_update, 0x16>(); }
void stage3_scenery_09_setup() { scenery_setup<stage3_scenery_09, stage3_scenery_09_update, 0x16>(); }
void stage3_scenery_10_setup() { scenery_setup<stage3_scenery_10, stage3_scenery_10_update, 0x16>(); }
void stage3_scenery_11_setup() { scenery_setup<stage3_scenery_11, stage3_scenery_11_update, 0x16>(); }
void stage3_scenery_12_setup() { scenery_setup<stage3_scenery_12, stage3_scenery_12_update, 0x16>(); }
void stage3_scenery_13_setup() { scenery_setup<stage3_scenery_13, stage3_scenery_13_update, 0x16>(); }
void stage4_scenery_00_setup() { scenery_setup<stage4_scenery_00, stage4_scenery_00_update, 0x16>(); }
void stage4_scenery_01_setup() { scenery_setup<stage4_scenery_01, stage4_scenery_01_update, 0x17>(); }
void stage4_scenery_02_setup() { scenery_setup<stage4_scenery_02, stage4_scenery_02_update, 0x16>(); }
void stage4_scenery_03_setup() { scenery_setup<stage4_scenery_03, stage4_scenery_03_update, 0x17>(); }
void stage4_scenery_04_setup() { scenery_setup<stage4_scenery_04, stage4_scenery_04_update, 0x17>(); }
void stage4_scenery_05_setup() { scenery_setup<stage4_scenery_05, stage4_scenery_05_update, 0x16>(); }
// As with the stage-2 alternatives, the whole colour word is written, here 0x56 where the normal
// setup puts 0x16 in the low byte.
void stage4_scenery_00_setup_alt() { scenery_setup_word<stage4_scenery_00, stage4_scenery_00_update, 0x56>(); }
void stage5_scenery_00_setup() { scenery_setup<stage5_scenery_00, stage5_scenery_00_update, 0x17>(); }
void stage5_scenery_01_setup() { scenery_setup<stage5_scenery_01, stage5_scenery_01_update, 0x17>(); }
void stage5_scenery_02_setup() { scenery_setup<stage5_scenery_02, stage5_scenery_02_update, 0x17>(); }
void stage5_scenery_03_setup() { scenery_setup<stage5_scenery_03, stage5_scenery_03_update, 0x17>(); }

// These wrappers give each descriptor a named routine that can be stored in an object and compared
// later. A new one must also be added to scenery_updates, or scenery_update_known will reject it.
void stage1_scenery_00_update() { scenery_update<stage1_scenery_00>(); }
void stage1_scenery_01_update() { scenery_update<stage1_scenery_01>(); }
void stage1_scenery_02_update() { scenery_update<stage1_scenery_02>(); }
void stage1_scenery_03_update() { scenery_update<stage1_scenery_03>(); }
void stage1_scenery_04_update() { scenery_update<stage1_scenery_04>(); }
void stage1_scenery_05_update() { scenery_update<stage1_scenery_05>(); }
void stage1_scenery_06_update() { scenery_update<stage1_scenery_06>(); }
void stage1_scenery_07_update() { scenery_update<stage1_scenery_07>(); }
void stage1_scenery_08_update() { scenery_update<stage1_scenery_08>(); }
void stage1_scenery_09_update() { scenery_update<stage1_scenery_09>(); }
void stage1_scenery_10_update() { scenery_update<stage1_scenery_10>(); }
void stage1_scenery_11_update() { scenery_update<stage1_scenery_11>(); }
void stage1_scenery_12_update() { scenery_update<stage1_scenery_12>(); }
void stage2_scenery_00_update() { scenery_update<stage2_scenery_00>(); }
void stage2_scenery_01_update() { scenery_update<stage2_scenery_01>(); }
void stage2_scenery_02_update() { scenery_update<stage2_scenery_02>(); }
void stage2_scenery_03_update() { scenery_update<stage2_scenery_03>(); }
void stage2_scenery_04_update() { scenery_update<stage2_scenery_04>(); }
void stage3_scenery_00_update() { scenery_update<stage3_scenery_00>(); }
void stage3_scenery_01_update() { scenery_update<stage3_scenery_01>(); }
void stage3_scenery_02_update() { scenery_update<stage3_scenery_02>(); }
void stage3_scenery_03_update() { scenery_update<stage3_scenery_03>(); }
void stage3_scenery_04_update() { scenery_update<stage3_scenery_04>(); }
void stage3_scenery_05_update() { scenery_update<stage3_scenery_05>(); }
void stage3_scenery_06_update() { scenery_update<stage3_scenery_06>(); }
void stage3_scenery_07_update() { scenery_update<stage3_scenery_07>(); }
void stage3_scenery_08_update() { scenery_update<stage3_scenery_08>(); }
void stage3_scenery_09_update() { scenery_update<stage3_scenery_09>(); }
void stage3_scenery_10_update() { scenery_update<stage3_scenery_10>(); }
void stage3_scenery_11_update() { scenery_update<stage3_scenery_11>(); }
void stage3_scenery_12_update() { scenery_update<stage3_scenery_12>(); }
void stage3_scenery_13_update() { scenery_update<stage3_scenery_13>(); }
void stage4_scenery_00_update() { scenery_update<stage4_scenery_00>(); }
void stage4_scenery_01_update() { scenery_update<stage4_scenery_01>(); }
void stage4_scenery_02_update() { scenery_update<stage4_scenery_02>(); }
void stage4_scenery_03_update() { scenery_update<stage4_scenery_03>(); }
void stage4_scenery_04_update() { scenery_update<stage4_scenery_04>(); }
void stage4_scenery_05_update() { scenery_update<stage4_scenery_05>(); }
void stage5_scenery_00_update() { scenery_update<stage5_scenery_00>(); }
void stage5_scenery_01_update() { scenery_update<stage5_scenery_01>(); }
void stage5_scenery_02_update() { scenery_update<stage5_scenery_02>(); }
void stage5_scenery_03_update() { scenery_update<stage5_scenery_03>(); }

void stage2_scenery_05_setup() {
    SceneryObject& o = object();
    // The offset starts at the far end and counts down towards zero in steps of 8, one frame pair
    // a step.
    o.frame_offset = STAGE2_SCENERY_05_FIRST_OFFSET;
    reg_tmp = enemy_routine_pack(stage2_scenery_05_update);
    arcade_long_set(o.routine, reg_tmp);
    arcade_word_write(&o, OBJECT_INTERVAL, STAGE2_05_TIMERS);
    const SceneryFramePair& last = g_stage2_scenery_05_frames.back();
    // The last table entry is shown until the animation starts. No colour is set up, because the
    // update draws both parts with STAGE2_05_COLOUR.
    o.code = last.first;
    // This object uses the four bytes from sprite_word on for the second part's 32-bit sprite
    // code, not for a size word. The sizes come from constants when it is drawn.
    arcade_long_write(&o, offsetof(SceneryObject, sprite_word), arcade_long_get(last.second));
}

void stage2_scenery_05_update() {
    SceneryObject& o = object();
    const std::uint16_t line = g_scroll_line;
    if (line > STAGE2_05_LAST_LINE) {
        entity_release();
        return;
    }
    entity_follow_scroll();
    if (line > STAGE2_05_ANIMATION_LINE && o.frame_offset >= 0) {
        if (const std::uint8_t countdown = arcade_byte_read(&o, OBJECT_COUNTDOWN); countdown != 0) {
            arcade_byte_write(&o, OBJECT_COUNTDOWN, static_cast<std::uint8_t>(countdown - 1));
        } else {
            // The countdown is reloaded before the frame is shown, so the interval stays the same
            // from one frame to the next.
            arcade_byte_write(&o, OBJECT_COUNTDOWN, arcade_byte_read(&o, OBJECT_INTERVAL));
            // The setup and the stored-state check keep the offset within the table.
            const SceneryFramePair& frame = g_stage2_scenery_05_frames[static_cast<std::size_t>(o.frame_offset) / 8];
            // Both parts change from the same entry, which keeps them in step: offset 136 selects
            // entry 17 with 0x1BC5 and 0x1BD5, and the next offset, 128, selects entry 16 with
            // 0x1BC6 and 0x1BD6.
            o.code = frame.first;
            arcade_long_write(&o, offsetof(SceneryObject, sprite_word), arcade_long_get(frame.second));
            o.frame_offset = static_cast<std::int16_t>(o.frame_offset - 8);
        }
    }
    // Outside the boss-start modes the object draws even during the fast-forward.
    if (boss_start_modes() && g_ground_no_draw != 0) return;
    if (line <= STAGE2_05_FIRST_PART_LINE) {
        reg_d1 = object_pair(o.y, o.x) - STAGE2_05_DRAW_SHIFT;
        reg_d2 = arcade_long_get(o.code);
        reg_d3 = STAGE2_05_FIRST_SIZE;
        reg_d4 = STAGE2_05_COLOUR;
        sprite_draw_layer4_keep();
    }
    // The sum is cut back to 16 bits, so it may wrap: y 0x4000 gives 0x8C00, a negative position
    // with the same bits. The registers are loaded afresh, because the first part's values differ
    // or may not have been set at all.
    reg_d1 = object_pair(static_cast<std::int16_t>(o.y + STAGE2_05_SECOND_PART_Y), o.x) - STAGE2_05_DRAW_SHIFT;
    reg_d2 = arcade_long_read(&o, offsetof(SceneryObject, sprite_word));
    reg_d3 = STAGE2_05_SECOND_SIZE;
    reg_d4 = STAGE2_05_COLOUR;
    sprite_draw_layer4();
}

// The position in the array is the entry number by which a setup is chosen, so the order is part
// of the stage data and new setups belong at the end.
const std::array<Routine, 13> stage1_scenery_setups{
    stage1_scenery_00_setup, stage1_scenery_01_setup, stage1_scenery_02_setup, stage1_scenery_03_setup,
    stage1_scenery_04_setup, stage1_scenery_05_setup, stage1_scenery_06_setup, stage1_scenery_07_setup,
    stage1_scenery_08_setup, stage1_scenery_09_setup, stage1_scenery_10_setup, stage1_scenery_11_setup,
    stage1_scenery_12_setup,
};
// Entry numbers and names part ways here: the two alternatives take entries 4 and 5, which puts
// stage2_scenery_04 at 6 and stage2_scenery_05 at 7.
const std::array<Routine, 8> stage2_scenery_setups{
    stage2_scenery_00_setup, stage2_scenery_01_setup, stage2_scenery_02_setup, stage2_scenery_03_setup,
    stage2_scenery_02_setup_alt, stage2_scenery_03_setup_alt, stage2_scenery_04_setup, stage2_scenery_05_setup,
};
const std::array<Routine, 14> stage3_scenery_setups{
    stage3_scenery_00_setup, stage3_scenery_01_setup, stage3_scenery_02_setup, stage3_scenery_03_setup,
    stage3_scenery_04_setup, stage3_scenery_05_setup, stage3_scenery_06_setup, stage3_scenery_07_setup,
    stage3_scenery_08_setup, stage3_scenery_09_setup, stage3_scenery_10_setup, stage3_scenery_11_setup,
    stage3_scenery_12_setup, stage3_scenery_13_setup,
};
// The alternative colour of stage4_scenery_00 sits last, at entry 6, so entries 0 to 5 still match
// the numbers in the names.
const std::array<Routine, 7> stage4_scenery_setups{
    stage4_scenery_00_setup, stage4_scenery_01_setup, stage4_scenery_02_setup, stage4_scenery_03_setup,
    stage4_scenery_04_setup, stage4_scenery_05_setup, stage4_scenery_00_setup_alt,
};
const std::array<Routine, 4> stage5_scenery_setups{
    stage5_scenery_00_setup, stage5_scenery_01_setup, stage5_scenery_02_setup, stage5_scenery_03_setup,
};

namespace {

// Every update routine an object may hold.
constexpr Routine scenery_updates[] = {
    stage1_scenery_00_update,
    stage1_scenery_01_update,
    stage1_scenery_02_update,
    stage1_scenery_03_update,
    stage1_scenery_04_update,
    stage1_scenery_05_update,
    stage1_scenery_06_update,
    stage1_scenery_07_update,
    stage1_scenery_08_update,
    stage1_scenery_09_update,
    stage1_scenery_10_update,
    stage1_scenery_11_update,
    stage1_scenery_12_update,
    stage2_scenery_00_update,
    stage2_scenery_01_update,
    stage2_scenery_02_update,
    stage2_scenery_03_update,
    stage2_scenery_04_update,
    stage3_scenery_00_update,
    stage3_scenery_01_update,
    stage3_scenery_02_update,
    stage3_scenery_03_update,
    stage3_scenery_04_update,
    stage3_scenery_05_update,
    stage3_scenery_06_update,
    stage3_scenery_07_update,
    stage3_scenery_08_update,
    stage3_scenery_09_update,
    stage3_scenery_10_update,
    stage3_scenery_11_update,
    stage3_scenery_12_update,
    stage3_scenery_13_update,
    stage4_scenery_00_update,
    stage4_scenery_01_update,
    stage4_scenery_02_update,
    stage4_scenery_03_update,
    stage4_scenery_04_update,
    stage4_scenery_05_update,
    stage5_scenery_00_update,
    stage5_scenery_01_update,
    stage5_scenery_02_update,
    stage5_scenery_03_update,
    stage2_scenery_05_update,
};

}  // namespace

// The rows are in stage order from zero. Each carries its table's size next to the pointer, since
// the tables hold 13, 8, 14, 7 and 4 entries and an index valid for one stage may lie outside
// another.
const std::array<ScenerySetups, SCROLL_STAGES> stage_scenery_setups{{
    {stage1_scenery_setups.data(), stage1_scenery_setups.size()},
    {stage2_scenery_setups.data(), stage2_scenery_setups.size()},
    {stage3_scenery_setups.data(), stage3_scenery_setups.size()},
    {stage4_scenery_setups.data(), stage4_scenery_setups.size()},
    {stage5_scenery_setups.data(), stage5_scenery_setups.size()},
}};

bool scenery_update_known(Routine routine) {
    // The search goes through the whole list by address, and a null routine gives false because
    // the list holds none. It answers whether a routine belongs to scenery at all, not whether it
    // suits the current stage or the object's other fields.
    for (const Routine known : scenery_updates)
        if (known == routine) return true;
    return false;
}
