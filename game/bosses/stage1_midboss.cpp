/*
 * Runs a ground fortress with a central core and a ring of eight arms, and then the crater drawn
 * for its wreck. In a normal frame the phase is set from the scroll line, hits on the body and the
 * arms are settled, the arms are moved, the core and the arms advance their firing states, and the
 * sprites are drawn. The fortress state lives in the slot at reg_a5 and the body at reg_a6, with
 * the arms' entities behind it. ARMS_OPEN and the core's frame make core and arms take turns. Once
 * the body is destroyed, a countdown replaces all of this until the fortress is removed.
 */
#include "game/bosses/stage1_midboss.hpp"

#include <utility>

#include "game/edition/edition.hpp"
#include "game/enemies/effects.hpp"
#include "game/enemies/enemies.hpp"
#include "game/enemies/enemy_utils.hpp"
#include "game/enemies/enemy_path.hpp"
#include "game/enemies/ground.hpp"
#include "game/frontend/attract.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/motion.hpp"
#include "game/play/random.hpp"
#include "game/play/scores.hpp"
#include "game/play/slowdown.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/video/fade.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/tables/neutral_colours.hpp"
#include "game/tables/table_checks.hpp"
#include "game/runtime/video/sprite_entry.hpp"
#include "game/saves/replay.hpp"
#include "platform/host/arcade_address.hpp"

namespace {

constexpr std::uint16_t N(int v) { return static_cast<std::uint16_t>(v); }

// A run of consecutive sprite codes.
template <std::size_t Count>
constexpr std::array<std::uint16_t, Count> codes_from(std::uint16_t first) {
    std::array<std::uint16_t, Count> t{};
    for (std::size_t i = 0; i < Count; ++i) t[i] = static_cast<std::uint16_t>(first + i);
    return t;
}

}  // namespace

// The four runs of codes lie end to end: 0x1A73 plus 32 is 0x1A93, plus 5 is 0x1A98, plus 32 is
// 0x1AB8.
const std::array<std::uint16_t, 32> stage1_midboss_core_frames = codes_from<32>(0x1A73);
const std::array<std::uint16_t, 5> stage1_midboss_body_frames = codes_from<5>(0x1A93);
const std::array<std::uint16_t, 32> stage1_midboss_arm_frames = codes_from<32>(0x1A98);
const std::array<std::uint16_t, 8> stage1_midboss_hatch_frames = codes_from<8>(0x1AB8);
// The crater's picture cells are not part of this program's tables: every cell is 0, so the stamp
// writes tile code 0x800 with palette 0 and no flips into each of its 207 cells.
const std::array<TileCell, STAGE1_CRATER_COLUMNS * STAGE1_CRATER_ROWS> stage1_midboss_wreck_table{};

namespace {

// One body, then an entity for the sprite and one for the state of each arm: 17 entities with 8
// arms.
constexpr std::size_t TEMPLATE_WORDS = 14, ENTITIES = 1 + 2 * STAGE1_MIDBOSS_ARMS;

// Body entity, byte offsets of the core's state in its sprite words.
constexpr std::size_t CORE_COUNT = 6, CORE_RELOAD = 7, CORE_FRAME = 8, CORE_STEP_COUNT = 10, CORE_STEP_INTERVAL = 11,
                      CORE_STATE = 12, CORE_VOLLEYS = 13, CORE_FIRE_COUNT = 14, CORE_FIRE_INTERVAL = 15;
// Arm state entity, byte offsets.
constexpr std::size_t A_IDLE_COUNT = 6, A_IDLE_RELOAD = 7, A_BLOW_OFF = 8, A_STATE = 9, A_HATCH = 10, A_STEP_COUNT = 12,
                      A_STEP_INTERVAL = 13, A_ANGLE = 14, A_FRACTION = 16, A_VOLLEY_COUNT = 18, A_VOLLEY_INTERVAL = 19,
                      A_VOLLEYS = 20, A_IDLE_LEFT = 21, A_IDLE_PER = 22, A_IDLE_SHOT_COUNT = 23,
                      A_IDLE_SHOT_INTERVAL = 24, A_ANIM_COUNT = 25, A_ANIM_INTERVAL = 26, A_ANIM_FRAME = 28;
// Palette bytes of an entity's attribute word: the palette drawn in its low byte, the flash mask
// in its high byte.
constexpr std::size_t PALETTE_BYTE = 28, FLASH_BYTE = 29;
// A hit XORs the palette with the flash value. Both pairs come to 0x1F, and a second XOR brings
// the normal palette back, so the values of a pair must be changed together.
constexpr std::uint8_t BODY_PALETTE = 0x10, BODY_FLASH = 0x0F, ARM_PALETTE = 0x0F, ARM_FLASH = 0x10;
constexpr std::uint16_t ARM_HIT_POINTS = 1024;

// The core and the arms go through these same four states, each with its own counters.
constexpr std::uint8_t CLOSED = 0, OPENING = 1, FIRING = 2, CLOSING = 3;
// HIT_BITS shares no bit with the two flag words below it, so writing either of those also drops
// pending hits.
constexpr std::uint16_t HIT_BITS = 0x5C00, DESTROYED_ARM = 0x8000, BODY_DYING = 0x8080;

// Kind state in the slot, byte offsets.
constexpr std::size_t BLOW_UP = 22, ON_SCREEN = 24, SPIN_DIRECTION = 25, SPIN_HOLD = 26, SPIN_SPEED = 27,
                      SPIN_TARGET = 28, SPIN_INTERVAL = 30, SPIN_COUNT = 31, ARMS_OPEN = 34, PHASE = 35,
                      ROTATION = 36, BODY_INTERVAL = 38, BODY_COUNT = 39, BODY_FRAME = 40, SAVED_HP = 42, CREDIT = 44;
// Twelve words that line up with slot bytes 22 to 45, BLOW_UP to CREDIT. Word 8 is the body's
// animation interval and count at 38, word 10 the saved hit points at 42; moving one of the
// offsets means moving its word here.
constexpr std::array<std::uint16_t, 12> stage1_midboss_state_init{
    0, 0, 0, 0, 0, 2, 0, 0, arcade_byte_pair(1, 1), 0, STAGE1_MIDBOSS_HIT_POINTS, 0};

constexpr std::array<std::uint16_t, TEMPLATE_WORDS * ENTITIES + 8> make_entities() {
    std::array<std::uint16_t, TEMPLATE_WORDS * ENTITIES + 8> t{};
    // From word 1 on, word n of a template belongs to entity byte 2n + 4: word 1 holds the core's
    // count and reload at 6 and 7, word 12 the palette and flash bytes at 28 and 29.
    const std::uint16_t body[TEMPLATE_WORDS] = {0xA000, arcade_byte_pair(16, 1), 0, arcade_byte_pair(0, 1), 0, 0, 0x1E00, N(-0x400), 0x980,
                                                0x980,  STAGE1_MIDBOSS_HIT_POINTS, arcade_byte_pair(0, 8), arcade_byte_pair(BODY_PALETTE, BODY_FLASH), 0};
    const std::uint16_t arm[TEMPLATE_WORDS] = {0xA000, 0, 0, 0, 0, 0, 0x800, 0x400, 0x300, 0x300, ARM_HIT_POINTS, 0,
                                               arcade_byte_pair(ARM_PALETTE, ARM_FLASH), 0};
    // By the same rule word 1 is an idle count of 16 with a reload of 32, word 4 a hatch count of
    // 16 with an interval of 3, and the 5 in word 9 the number of idle shots in a round.
    const std::uint16_t state[TEMPLATE_WORDS] = {0x8000,      arcade_byte_pair(16, 32), 0, 0, arcade_byte_pair(16, 3), 0, 0, arcade_byte_pair(0, 1),
                                                 arcade_byte_pair(0, 0), arcade_byte_pair(5, 0),   arcade_byte_pair(0, 1), arcade_byte_pair(1, 0), 0, 0};
    std::size_t w = 0;
    for (const std::uint16_t v : body) t[w++] = v;
    // The arm and its state alternate; arm_entity and arm_state rely on this order.
    for (std::size_t k = 0; k < STAGE1_MIDBOSS_ARMS; ++k) {
        for (const std::uint16_t v : arm) t[w++] = v;
        for (const std::uint16_t v : state) t[w++] = v;
    }
    // The damage-animation list: threshold, offset (long, short), mode pair (bit 7 of the mode
    // byte: randomly mirrored), code sequence link; then the end mark. The burning animation's
    // code sequence is not part of this program's tables: the link is 0, so passing the
    // threshold moves the list on and starts nothing.
    const std::uint16_t list[8] = {11872, 0, 0, 0x10, 0xFFBF, 0, 0, 0xFFFF};
    for (const std::uint16_t v : list) t[w++] = v;
    return t;
}
constexpr std::array<std::uint16_t, TEMPLATE_WORDS * ENTITIES + 8> stage1_midboss_entities = make_entities();
// The 17 entities take 17 * 28 = 476 bytes and the link is 10 bytes into the list, which gives
// 486, or 0x1E6. Another number of arms or a change to the list's first words trips this check.
static_assert(2 * TEMPLATE_WORDS * ENTITIES + 10 == 0x1E6, "the list's link sits where the boot's store expects it");

constexpr std::array<std::uint16_t, TEMPLATE_WORDS> stage1_midboss_wreck_entities{0x8000, 0, 0, 0, 0, 0, 0,
                                                                                   0,      0, 0, 0, 0, 0, 0};

}  // namespace

// The fortress's palettes are unknown to this program: they are its neutral colours in the hues
// of slots 16, 17 and 15. The destruction's flash fades those three whole palettes from white
// back to them, one unit every 2 frames (speed code 4).
const std::array<std::uint16_t, 32> stage1_midboss_fade_script_at_11 = neutral_palette(16);
const std::array<std::uint16_t, 32> stage1_midboss_fade_script_at_18 = neutral_palette(17);
const std::array<std::uint16_t, 32> stage1_midboss_fade_script_at_25 = neutral_palette(15);
// After the count come seven words a palette. The third is the palette's byte offset, 64 bytes for
// 32 colours, so palette 16 starts at 16 * 64. The stamp's 8 and 14 are byte steps: the two zero
// words after the first offset start at byte 8, and those of the next palettes 14 bytes further on
// each time.
constinit std::array<std::uint16_t, 1 + 7 * STAGE1_MIDBOSS_FLASH_RANGES> stage1_midboss_fade_script =
    slot_placeholders_stamp(std::array<std::uint16_t, 1 + 7 * STAGE1_MIDBOSS_FLASH_RANGES>{
                                STAGE1_MIDBOSS_FLASH_RANGES,
                                0x7FFF, 0, 16 * 64, 0, 0, 31, 4,
                                0x7FFF, 0, 17 * 64, 0, 0, 31, 4,
                                0x7FFF, 0, 15 * 64, 0, 0, 31, 4},
                            {8, 14, STAGE1_MIDBOSS_FLASH_RANGES});

namespace {

// The blow-up: start delay, explosion kind, first-frame offset (long, short).
struct Blast {
    std::uint16_t delay, kind;
    std::int16_t y, x;
};
// The delays, not the order of the rows, decide when a blast shows: the ninth row, with a delay of
// 3, comes before the second, with 5.
constexpr std::array<Blast, 14> stage1_midboss_explosions{{
    {1, 13, 0x800, 0}, {5, 9, 0xA00, 0xC00}, {9, 5, 0x800, 0x800}, {13, 12, 0x200, 0x1400},
    {17, 12, -0x800, 0x1200}, {21, 5, -0x1400, 0xE00}, {25, 12, -0x1600, 0x400}, {14, 13, -0x600, 0x200},
    {3, 12, 0x1000, -0x1000}, {7, 7, 0xC00, -0x800}, {11, 7, 0x600, -0x1400}, {15, 5, -0x400, -0x1000},
    {19, 12, -0x1200, -0x1000}, {17, 9, -0x1800, -0x400},
}};

// The register pointers are not const, so const is cast away here. Most of the tables passed
// through this are const and must not be written by way of the result.
std::uint8_t* as_bytes(const void* p) { return static_cast<std::uint8_t*>(const_cast<void*>(p)); }
EnemyEntity& at(std::uint8_t* p) { return *reinterpret_cast<EnemyEntity*>(p); }
// Arm k is entity 1 + 2k and its state entity 2 + 2k, counted from the body: arm 0 uses 1 and 2,
// arm 7 uses 15 and 16.
std::uint8_t* arm_entity(std::uint8_t* body, std::size_t k) { return body + (1 + 2 * k) * sizeof(EnemyEntity); }
std::uint8_t* arm_state(std::uint8_t* body, std::size_t k) { return body + (2 + 2 * k) * sizeof(EnemyEntity); }
// Compares the whole word, so a destroyed arm that gained any other flag bit would count as alive
// again.
bool arm_destroyed(std::uint8_t* arm) { return at(arm).flags == DESTROYED_ARM; }

// These four reach the slot's state through reg_a5, while the core's and the arms' bytes are read
// through an entity pointer.
std::uint8_t sb(std::size_t offset) { return arcade_byte_read(reg_a5, offset); }
void sb_set(std::size_t offset, std::uint8_t v) { arcade_byte_write(reg_a5, offset, v); }
std::uint16_t sw(std::size_t offset) { return arcade_word_read(reg_a5, offset); }
void sw_set(std::size_t offset, std::uint16_t v) { arcade_word_write(reg_a5, offset, v); }
// Signed so that the 0xFF written at the retreat line reads as -1: 0 is before the attack, 1 the
// attack, -1 the retreat.
std::int8_t phase() { return static_cast<std::int8_t>(sb(PHASE)); }


std::uint32_t pair(int y, int x) {
    // Both halves are cut to 16 bits first, so a negative x does not spill into y: pair(1, -1) is
    // 0x0001FFFF.
    return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) | static_cast<std::uint16_t>(x);
}
std::uint32_t position(std::uint8_t* e) { return pair(at(e).y, at(e).x); }

// An explosion at (y, x) that follows the ground, priority 12, one debris piece.
Explosion& ground_blast(std::uint16_t kind, std::uint32_t where, std::uint16_t parameter) {
    // The kind goes in through reg_d0 and the new explosion comes back in reg_a0, which is why
    // reg_a0 is read straight after the call.
    reg_set_w(reg_d0, kind);
    explosion_spawn();
    auto& x = *reinterpret_cast<Explosion*>(reg_a0);
    x.y = static_cast<std::int16_t>(where >> 16);
    x.x = static_cast<std::int16_t>(where);
    x.ground = 1;
    x.draw_code = 12;
    x.debris = 0;
    x.debris_variant = parameter;
    return x;
}

// Marks the arm destroyed by replacing its flags, so its pending hits are gone and the hit, fire
// and draw loops pass over it.
void explode_arm(std::uint8_t* arm) {
    sfx_explosion_air_small();
    Explosion& x = ground_blast(0x85, position(arm), 0);
    x.debris = 1;
    at(arm).flags = DESTROYED_ARM;
}

// The arm's point at `angle` around the body.
std::uint32_t arm_point(const EnemyEntity& body, std::uint8_t angle) {
    // The velocity for a fixed speed of 0x70 is used as a point on a circle. Scaling it by 3 in y
    // and 4 in x makes the arms' track a flattened ring, centred 0x200 from the body in y.
    reg_set_w(reg_d0, 0x70);
    reg_set_w(reg_d1, angle);
    velocity_from_dir256();
    const auto vl = static_cast<std::int16_t>(reg_w(reg_d2)), vs = static_cast<std::int16_t>(reg_w(reg_d3));
    return pair(body.y + 0x200 + 3 * vl, body.x + 4 * vs);
}

// One spin has three stages: the speed climbs to the target, is held, then falls back to 0. With a
// target of 20 and an interval of 16 the first step is taken at once and the other 19 follow 17
// calls apart, so the climb takes 324 calls.
void spin_speed_step() {
    const std::uint8_t speed = sb(SPIN_SPEED), target = sb(SPIN_TARGET);
    const auto countdown = static_cast<std::int8_t>(sb(SPIN_COUNT));
    // A target of 0 marks the falling stage, so it must skip this branch; otherwise the speed
    // would start to climb again.
    if (target != 0 && speed != target) {
        if (countdown > 0) {
            sb_set(SPIN_COUNT, static_cast<std::uint8_t>(countdown - 1));
        } else {
            sb_set(SPIN_SPEED, static_cast<std::uint8_t>(speed + 1));
            sb_set(SPIN_COUNT, sb(SPIN_INTERVAL));
        }
        return;
    }
    if (sb(SPIN_HOLD) != 0) {
        sb_set(SPIN_HOLD, static_cast<std::uint8_t>(sb(SPIN_HOLD) - 1));
        if (sb(SPIN_HOLD) == 0) {
            // The cleared target sends the next call on to the falling stage, which uses the
            // shorter interval of 4.
            sb_set(SPIN_TARGET, 0);
            sb_set(SPIN_INTERVAL, 4);
            sb_set(SPIN_COUNT, 4);
        }
        return;
    }
    if (countdown > 0) {
        sb_set(SPIN_COUNT, static_cast<std::uint8_t>(countdown - 1));
        return;
    }
    sb_set(SPIN_COUNT, sb(SPIN_INTERVAL));
    sb_set(SPIN_SPEED, static_cast<std::uint8_t>(speed - 1));
    // Tests the speed from before the decrement: 2 goes to 1 and returns, 1 goes to 0 and the spin
    // is over.
    if (static_cast<std::int8_t>(speed) > 1) return;
    // The arms open at the end of a spin during the attack phase. ARMS_OPEN then keeps
    // stage1_midboss_move_arms from stepping the speed, so the ring stands still until arms_fire
    // clears it.
    if (phase() > 0) {
        sb_set(ARMS_OPEN, 1);
        for (std::size_t k = 0; k < STAGE1_MIDBOSS_ARMS; ++k) {
            std::uint8_t* const s = arm_state(reg_a6, k);
            arcade_byte_write(s, A_STATE, OPENING);
            rng_next_bit();
            arcade_byte_write(s, A_VOLLEYS, static_cast<std::uint8_t>(1 + reg_w(reg_d0)));
        }
    }
    // The next spin is drawn now, even when the arms are opening, and begins once they have
    // closed.
    stage1_midboss_next_spin();
}

// ---- The core ----

void core_volley(bool pairs) {
    EnemyEntity& body = at(reg_a6);
    // The aim is taken from a point 0x2700 away from the body's centre in y, where the pair
    // volley's bullets also start. A nonzero cond_flag gives up the whole volley.
    reg_set_w(reg_d0, static_cast<std::uint16_t>(body.y + 0x2700));
    reg_set_w(reg_d1, static_cast<std::uint16_t>(body.x));
    aim256_at_player();
    if (cond_flag != 0) return;
    const std::uint8_t aim = reg_b(reg_d1);
    const std::uint32_t from = position(reg_a6);
    if (pairs) {
        // Seven bullets, 4 direction units apart, from 12 to one side of the aim to 12 to the
        // other.
        for (int d = -12; d <= 12; d += 4) {
            reg_d0 = (3u << 16) | 3u;
            reg_d1 = static_cast<std::uint8_t>(aim + d);
            reg_d2 = from;
            reg_d3 = pair(0x2700, 0);
            bullet_fire256();
        }
    }
    // The 44 directions run from aim - 86 to aim + 86 in steps of 4, split into groups of four.
    // Even groups belong to the singles and odd ones to the pairs, 24 and 20 directions, so each
    // volley fills the gaps of the other. For j = 4, the first of a pair group, the direction is
    // aim - 70.
    for (int j = 0; j < 44; ++j) {
        const bool pair_group = ((j / 4) & 1) != 0;
        if (pair_group != pairs) continue;
        const auto d = static_cast<std::uint8_t>(aim - 86 + 4 * j);
        // Rounds the 256-step direction to the nearest of the 64 ring entries. A direction of 5
        // gives entry 1, 6 gives entry 2, and 254 wraps round to entry 0.
        const CoordOffset& ring = g_direction64_offsets_432[((d + 2) & 0xFC) / 4];
        reg_d0 = (5u << 16) | (pairs ? 4u : 3u);
        reg_d1 = d;
        reg_d2 = from;
        reg_d3 = coord_pair_add(pair(pairs ? 0x2700 : 0x1200, 0), pair(ring.y, ring.x));
        if (pairs)
            bullet_fire256_2way();
        else
            bullet_fire256();
    }
}

// A round has two volleys. The count goes 2, 1, so the even one fires the singles first and the
// odd one the pairs.
void core_fire_step() {
    std::uint8_t* const body = reg_a6;
    if (!countdown_byte_due(body, CORE_FIRE_COUNT)) return;
    arcade_byte_write(body, CORE_FIRE_COUNT, arcade_byte_read(body, CORE_FIRE_INTERVAL));
    const std::uint8_t volleys = arcade_byte_read(body, CORE_VOLLEYS);
    if (static_cast<std::uint16_t>(at(body).y) > 0xFFF) {
        if ((volleys & 1) != 0)
            stage1_midboss_fan_pairs();
        else
            stage1_midboss_fan_singles();
    }
    // Counted down outside the position test, so a volley whose shots were held back is still used
    // up.
    arcade_byte_write(body, CORE_VOLLEYS, static_cast<std::uint8_t>(volleys - 1));
    if (volleys - 1 == 0) {
        arcade_byte_write(body, CORE_STATE, CLOSING);
        // Closing runs at an interval of 1 after a first wait of 15, so the core stays fully open
        // for a moment after its last volley.
        arcade_byte_write(body, CORE_STEP_INTERVAL, 1);
        arcade_byte_write(body, CORE_STEP_COUNT, 15);
    }
}

// The core's frame runs from 0 to 124 in steps of 4, one step for each of its 32 pictures. Frame 0
// means shut, and both body_hits and the arms' opening depend on that.
void core_step() {
    std::uint8_t* const body = reg_a6;
    const auto frame = [&] { return arcade_word_read(body, CORE_FRAME); };
    switch (arcade_byte_read(body, CORE_STATE)) {
    case CLOSED:
        // The count is tested after the phase, so it does not run before the attack line or after
        // the retreat line.
        if (phase() <= 0 || !countdown_byte_due(body, CORE_COUNT)) return;
        arcade_byte_write(body, CORE_COUNT, arcade_byte_read(body, CORE_RELOAD));
        arcade_byte_write(body, CORE_STATE, OPENING);
        arcade_byte_write(body, CORE_STEP_INTERVAL, 2);
        arcade_byte_write(body, CORE_STEP_COUNT, 0);
        return;
    case OPENING:
        // A shut core waits for the arms to close. One that has begun to open carries on, and then
        // it is the arms that wait for its frame to return to 0.
        if (frame() == 0 && sb(ARMS_OPEN) != 0) return;
        if (!countdown_byte_due(body, CORE_STEP_COUNT)) return;
        arcade_byte_write(body, CORE_STEP_COUNT, arcade_byte_read(body, CORE_STEP_INTERVAL));
        arcade_word_write(body, CORE_FRAME, static_cast<std::uint16_t>(frame() + 4));
        // 124 is 31 * 4, the last picture. The equality needs the frame to stay a multiple of 4.
        if (frame() != 124) return;
        arcade_byte_write(body, CORE_VOLLEYS, 2);
        arcade_byte_write(body, CORE_STATE, FIRING);
        arcade_byte_write(body, CORE_FIRE_INTERVAL, 2);
        arcade_byte_write(body, CORE_FIRE_COUNT, 0);
        // The count was just cleared and the firing step is run on this same frame instead of the
        // next.
        core_fire_step();
        return;
    case FIRING:
        core_fire_step();
        return;
    default:
        if (!countdown_byte_due(body, CORE_STEP_COUNT)) return;
        arcade_byte_write(body, CORE_STEP_COUNT, arcade_byte_read(body, CORE_STEP_INTERVAL));
        arcade_word_write(body, CORE_FRAME, static_cast<std::uint16_t>(frame() - 4));
        if (frame() == 0) arcade_byte_write(body, CORE_STATE, CLOSED);
        return;
    }
}

// ---- The arms' fire ----

void arm_shot(std::uint8_t* arm, std::int16_t speed, std::uint8_t direction) {
    // The speed is cut to 16 bits before the shift, so a negative one stays in the upper half: -2
    // makes 0xFFFE0007.
    reg_d0 = (static_cast<std::uint32_t>(static_cast<std::uint16_t>(speed)) << 16) | 7u;
    reg_d1 = direction;
    reg_d2 = position(arm);
    reg_d3 = pair(0x200, 0);
    bullet_fire256_3way();
}

// The arms' fire windows (angle bytes): the volley of an arm that has just opened, and the
// regular volley. The second edition ends both one step earlier.
constexpr std::uint8_t OPENED_VOLLEY_FIRST = 0x19, OPENED_VOLLEY_LAST = edition::ember ? 0xE7 : 0xE8;
// The angle is a byte that wraps, so what is shut out is the arc across 0: from just past the last
// angle, through 0, up to 0x20. The window of an arm that has just opened is wider on both ends.
constexpr std::uint8_t REGULAR_VOLLEY_FIRST = 0x21, REGULAR_VOLLEY_LAST = edition::ember ? 0xDF : 0xE0;
// The forced slowdown at the blow-up, in frames.
constexpr std::uint16_t BLOW_UP_SLOWDOWN = edition::ember ? 90 : 84;

// As the volleys count from 8 down to 1, the direction offset shrinks from 32 to 4, so the shots
// sweep back toward the arm's own angle. An arm outside its window loses the volley without
// firing.
void arm_volley_step(std::uint8_t* arm, std::uint8_t* s) {
    if (!countdown_byte_due(s, A_VOLLEY_COUNT)) return;
    arcade_byte_write(s, A_VOLLEY_COUNT, arcade_byte_read(s, A_VOLLEY_INTERVAL));
    const auto angle = static_cast<std::uint8_t>(arcade_word_read(s, A_ANGLE));
    const std::uint8_t volleys = arcade_byte_read(s, A_VOLLEYS);
    if (angle >= OPENED_VOLLEY_FIRST && angle <= OPENED_VOLLEY_LAST) arm_shot(arm, 2, static_cast<std::uint8_t>(angle + 4 * volleys));
    arcade_byte_write(s, A_VOLLEYS, static_cast<std::uint8_t>(volleys - 1));
    if (volleys - 1 != 0) return;
    arcade_byte_write(s, A_STATE, CLOSING);
    arcade_byte_write(s, A_STEP_COUNT, 31);
}

// The index i runs backwards, 7 for arm 0, and its low two bits are matched with the rotation.
// Arms k and k + 4 therefore share a turn, which comes round every fourth frame: arms 0 and 4 have
// i = 7 and 3 and match rotations 3 and 7.
void arm_fire_step(std::uint8_t* arm, std::uint8_t* s, unsigned i) {
    switch (arcade_byte_read(s, A_STATE)) {
    case CLOSED: {
        // A new round of idle shots is loaded when the last one is used up and the idle count has
        // run out.
        if (arcade_byte_read(s, A_IDLE_LEFT) == 0) {
            if (!countdown_byte_due(s, A_IDLE_COUNT)) return;
            arcade_byte_write(s, A_IDLE_COUNT, arcade_byte_read(s, A_IDLE_RELOAD));
            arcade_byte_write(s, A_IDLE_LEFT, arcade_byte_read(s, A_IDLE_PER));
        }
        if (!countdown_byte_due(s, A_IDLE_SHOT_COUNT)) return;
        arcade_byte_write(s, A_IDLE_SHOT_COUNT, arcade_byte_read(s, A_IDLE_SHOT_INTERVAL));
        const auto angle = static_cast<std::uint8_t>(arcade_word_read(s, A_ANGLE));
        // An arm out of turn or outside its window returns with its idle shots untouched, so they
        // are put off and not lost as the opened volleys are.
        if ((i & 3) != (sb(ROTATION) & 3u) || angle < REGULAR_VOLLEY_FIRST || angle > REGULAR_VOLLEY_LAST) return;
        arm_shot(arm, -2, angle);
        arcade_byte_write(s, A_IDLE_LEFT, static_cast<std::uint8_t>(arcade_byte_read(s, A_IDLE_LEFT) - 1));
        return;
    }
    case OPENING:
        // The arm waits for the core to be shut, and its own step count stands still meanwhile.
        if (arcade_word_read(reg_a6, CORE_FRAME) != 0 || !countdown_byte_due(s, A_STEP_COUNT)) return;
        arcade_byte_write(s, A_STEP_COUNT, arcade_byte_read(s, A_STEP_INTERVAL));
        arcade_word_write(s, A_HATCH, static_cast<std::uint16_t>(arcade_word_read(s, A_HATCH) + 4));
        // 28 is 7 * 4, the last of the eight hatch pictures.
        if (arcade_word_read(s, A_HATCH) != 28) return;
        arcade_byte_write(s, A_VOLLEY_INTERVAL, 1);
        arcade_byte_write(s, A_VOLLEYS, 8);
        arcade_byte_write(s, A_STATE, FIRING);
        arcade_byte_write(s, A_VOLLEY_COUNT, 0);
        arm_volley_step(arm, s);
        return;
    case FIRING:
        arm_volley_step(arm, s);
        return;
    default:
        if (!countdown_byte_due(s, A_STEP_COUNT)) return;
        arcade_byte_write(s, A_STEP_COUNT, arcade_byte_read(s, A_STEP_INTERVAL));
        arcade_word_write(s, A_HATCH, static_cast<std::uint16_t>(arcade_word_read(s, A_HATCH) - 4));
        if (arcade_word_read(s, A_HATCH) != 0) return;
        arcade_byte_write(s, A_STATE, CLOSED);
        // Restores the first wait for the next opening, the same 16 the template starts with.
        arcade_byte_write(s, A_STEP_COUNT, 16);
        return;
    }
}

void arms_fire() {
    sb_set(ROTATION, static_cast<std::uint8_t>((sb(ROTATION) + 1) & 7));
    // ARMS_OPEN is cleared when no surviving arm is out of the closed state. Destroyed arms are
    // left out, so losing an open arm cannot hold up the spin.
    bool any_open = false;
    for (std::size_t k = 0; k < STAGE1_MIDBOSS_ARMS; ++k) {
        std::uint8_t* const arm = arm_entity(reg_a6, k);
        if (arm_destroyed(arm)) continue;
        std::uint8_t* const s = arm_state(reg_a6, k);
        arm_fire_step(arm, s, static_cast<unsigned>(STAGE1_MIDBOSS_ARMS - 1 - k));
        any_open = any_open || arcade_byte_read(s, A_STATE) != CLOSED;
    }
    if (!any_open) sb_set(ARMS_OPEN, 0);
}

// ---- Hits ----

// The hit bits of the entity at reg_a6 when it was hit (cleared, the per-hit score made and the
// palette flashed), else 0 (the palette back to normal).
std::uint32_t take_hits(std::uint8_t normal) {
    // Works on whatever entity reg_a6 points to; arm_hits borrows reg_a6 for this reason.
    EnemyEntity& e = at(reg_a6);
    if ((e.flags & HIT_BITS) == 0) {
        arcade_byte_write(reg_a6, PALETTE_BYTE, normal);
        return 0;
    }
    // Read before the bits are cleared, because the caller needs it for scoring. The mask is
    // HIT_BITS moved down by 8.
    const std::uint32_t credit = (e.flags >> 8) & 0x5C;
    e.flags = static_cast<std::uint16_t>(e.flags & ~HIT_BITS);
    reg_d1 = credit;
    score_add_no_chain();
    // XOR instead of a fixed value, so hits on successive frames make the palette alternate: 0x10,
    // 0x1F, 0x10 for the body. The first frame without a hit sets it back to normal.
    arcade_byte_write(reg_a6, PALETTE_BYTE,
                      static_cast<std::uint8_t>(arcade_byte_read(reg_a6, PALETTE_BYTE) ^ arcade_byte_read(reg_a6, FLASH_BYTE)));
    return credit;
}

void destroyed(std::uint32_t credit) {
    g_enemy_signal_1 = 1;
    // The spawn request takes its number in reg_d0, so the value held there is saved and put back.
    const std::uint32_t d0 = reg_d0;
    reg_set_w(reg_d0, 28);
    spawn_request_add();
    reg_d0 = d0;
    // Kept in the slot because stage1_midboss_main goes on cancelling bullets with it throughout
    // the blow-up.
    sw_set(CREDIT, static_cast<std::uint16_t>(credit));
    reg_d0 = 0x353;
    reg_d1 = credit;
    score_add();
    stage1_midboss_blow_up();
    vibration_start_pad1(180, 80);
    vibration_start_pad2(180, 80);
    g_slowdown_timer = BLOW_UP_SLOWDOWN;
    // The fade takes its script in reg_a0; the register image is put back before the code below
    // goes on.
    const RegisterImage kept;
    reg_a0 = as_bytes(stage1_midboss_fade_script.data());
    fade_in_and_release();
    kept.restore();
    reg_d1 = credit;
    bullet_cancel_with_flags_plain();
    at(reg_a6).flags = BODY_DYING;
}

// Decides what a hit is worth. Before the attack the hit points are refilled; with the core shut
// they return to the value saved last frame; with it open the damage stands, and the body dies
// when they drop below 0. Exactly 0 is still alive.
void body_hits() {
    EnemyEntity& body = at(reg_a6);
    const std::uint32_t credit = take_hits(BODY_PALETTE);
    if (credit != 0) {
        if (phase() == 0) {
            body.hp = static_cast<std::int16_t>(STAGE1_MIDBOSS_HIT_POINTS);
        } else if (arcade_word_read(reg_a6, CORE_FRAME) == 0) {
            body.hp = static_cast<std::int16_t>(sw(SAVED_HP));
            if (phase() < 0) {
                // A retreating fortress with a shut core gets the largest 16-bit value and loses
                // its flash, so hits on it show nothing.
                body.hp = 32767;
                arcade_byte_write(reg_a6, PALETTE_BYTE, BODY_PALETTE);
            }
        } else if (ivory_crown_active() && g_scroll_line <= STAGE1_MIDBOSS_IVORY_LAST_SAFE_LINE && body.hp < 0) {
            body.hp = 512;
        } else if (body.hp < 0) {
            destroyed(credit);
        }
    }
    // Saved on frames without hits as well, so the restore above goes back to the latest value and
    // not to an old one.
    sw_set(SAVED_HP, static_cast<std::uint16_t>(body.hp));
}

// Arms take damage whether their hatch is open or shut, except in phase 0, where a hit refills
// them. As with the body, it takes hit points below 0 to destroy one.
void arm_hits() {
    std::uint8_t* const body = reg_a6;
    for (std::size_t k = 0; k < STAGE1_MIDBOSS_ARMS; ++k) {
        std::uint8_t* const arm = arm_entity(body, k);
        if (arm_destroyed(arm)) continue;
        // Set by stage1_midboss_blow_up. Because stage1_midboss_main calls body_hits first, the
        // surviving arms explode on the very frame the body is destroyed; later frames do not get
        // this far.
        if (arcade_byte_read(arm_state(body, k), A_BLOW_OFF) != 0) {
            explode_arm(arm);
            continue;
        }
        reg_a6 = arm;
        const std::uint32_t credit = take_hits(ARM_PALETTE);
        if (credit != 0) {
            if (phase() == 0) {
                at(arm).hp = static_cast<std::int16_t>(ARM_HIT_POINTS);
            } else if (at(arm).hp < 0) {
                reg_d0 = 0x26;
                reg_d1 = credit;
                score_add();
                explode_arm(arm);
            }
        }
        // The register must point to the body again before the next arm, since the code after this
        // loop reads the body through it.
        reg_a6 = body;
    }
}

void draw_sprite_layer4(std::uint32_t where, std::uint16_t code, std::uint16_t size, std::uint16_t palette) {
    reg_d1 = where;
    reg_d2 = code;
    reg_d3 = size;
    reg_d4 = palette;
    sprite_draw_layer4();
}

}  // namespace

// The count is passed less one: 16 for the 17 entities, and 0 for the wreck's single one.
void stage1_midboss_first() { enemy_set_entity_count(ENTITIES - 1); }

void stage1_midboss_start() {
    reg_a0 = as_bytes(stage1_midboss_entities.data());
    enemy_init_entities();
    // The damage-animation list lies right behind the entity words in the same array, so the
    // cursor starts at the first word after them.
    arcade_long_set(reinterpret_cast<EnemySlot*>(reg_a5)->anim_cursor,
                    pc_arcade_address_encode(stage1_midboss_entities.data() + TEMPLATE_WORDS * ENTITIES));
    reg_a0 = as_bytes(stage1_midboss_state_init.data());
    reg_set_w(reg_d0, static_cast<std::uint16_t>(stage1_midboss_state_init.size() - 1));
    enemy_set_task_state();
    enemy_path_start();
    // A path that asks for its end right away leaves before the signals are set and the palettes
    // are loaded.
    if (enemy_move_end_requested != 0) return;
    // The body is shifted before the arms are placed, because their positions are worked out from
    // the body's.
    at(reg_a6).y = static_cast<std::int16_t>(at(reg_a6).y + 0xA40);
    stage1_midboss_place_arms();
    g_enemy_signal_1 = 0;
    g_enemy_signal_0 = 1;
    const RegisterImage kept;
    const std::pair<std::uint16_t, const std::array<std::uint16_t, 32>*> palettes[3] = {
        {16, &stage1_midboss_fade_script_at_11}, {17, &stage1_midboss_fade_script_at_18}, {15, &stage1_midboss_fade_script_at_25}};
    for (const auto& [number, colours] : palettes) {
        reg_set_w(reg_d0, number);
        reg_a0 = as_bytes(colours->data());
        sprite_palette_load();
    }
    kept.restore();
}

void stage1_midboss_place_arms() {
    // The eight arms are spread evenly over the 256-step circle, at 0, 32, 64 and so on up to 224.
    for (std::size_t k = 0; k < STAGE1_MIDBOSS_ARMS; ++k)
        arcade_word_write(arm_state(reg_a6, k), A_ANGLE, static_cast<std::uint16_t>(32 * k));
    // Must come before the move, which reads the spin's speed, target and direction.
    stage1_midboss_next_spin();
    stage1_midboss_move_arms();
}

// Draws a new spin: a target speed of 20 to 26, an interval of 16 to 22, a hold of 16 to 28 and a
// random direction. The speed starts from 0, and the zero count lets the first step come at once.
void stage1_midboss_next_spin() {
    sb_set(SPIN_SPEED, 0);
    sb_set(SPIN_COUNT, 0);
    rng_next_0_to_3();
    sb_set(SPIN_TARGET, static_cast<std::uint8_t>(20 + 2 * reg_d0));
    sb_set(SPIN_DIRECTION, 0);
    rng_next_0_to_3();
    sb_set(SPIN_INTERVAL, static_cast<std::uint8_t>(16 + 2 * reg_d0));
    rng_next_bit();
    if (reg_w(reg_d0) == 1) sb_set(SPIN_DIRECTION, 1);
    rng_next_0_to_3();
    sb_set(SPIN_HOLD, static_cast<std::uint8_t>(16 + 4 * reg_d0));
}

// Moves the arms along the ring. An arm's place is a whole angle plus a signed remainder in
// sixteenths, and the spin speed is in sixteenths per frame. Destroyed arms are moved too, so
// their positions stay current for the extra blasts of the blow-up.
void stage1_midboss_move_arms() {
    if (sb(ARMS_OPEN) == 0) spin_speed_step();
    const EnemyEntity& body = at(reg_a6);
    const auto speed = static_cast<std::int8_t>(sb(SPIN_SPEED));
    for (std::size_t k = 0; k < STAGE1_MIDBOSS_ARMS; ++k) {
        std::uint8_t* const arm = arm_entity(reg_a6, k);
        std::uint8_t* const s = arm_state(reg_a6, k);
        auto angle = static_cast<std::uint8_t>(arcade_word_read(s, A_ANGLE));
        std::uint32_t p = arm_point(body, angle);
        at(arm).y = static_cast<std::int16_t>(p >> 16);
        at(arm).x = static_cast<std::int16_t>(p);
        // With angle 40, remainder 10 and speed 20 the sum is 30, which ends as angle 41 and
        // remainder 14. In the other direction it is 10 - 20 = -10, and the angle stays at 40.
        const int a = static_cast<std::int16_t>(arcade_word_read(s, A_FRACTION)) + (sb(SPIN_DIRECTION) == 1 ? -speed : speed);
        const int sign = a >= 0 ? 1 : -1;
        int n = a >= 0 ? a : -a;
        for (;;) {
            p = arm_point(body, static_cast<std::uint8_t>(angle + sign));
            // 16-bit differences, shifted arithmetically, times the sixteenths.
            const auto dy = static_cast<std::int16_t>(static_cast<std::int16_t>(static_cast<std::uint16_t>(p >> 16) - at(arm).y) >> 4);
            const auto dx = static_cast<std::int16_t>(static_cast<std::int16_t>(static_cast<std::uint16_t>(p) - at(arm).x) >> 4);
            at(arm).y = static_cast<std::int16_t>(at(arm).y + static_cast<std::int16_t>(dy * n));
            at(arm).x = static_cast<std::int16_t>(at(arm).x + static_cast<std::int16_t>(dx * n));
            // Fewer than 16 sixteenths do not reach the next whole angle and are kept as the
            // remainder. An exact 16 moves the angle on and leaves 0.
            if (n <= 15) break;
            angle = static_cast<std::uint8_t>(angle + sign);
            n -= 16;
            if (n == 0) break;
        }
        arcade_word_write(s, A_ANGLE, angle);
        // The sign is stored with the remainder, so a change of direction carries on from the same
        // place.
        arcade_word_write(s, A_FRACTION, static_cast<std::uint16_t>(sign * n));
        if (countdown_byte_due(s, A_ANIM_COUNT)) {
            arcade_byte_write(s, A_ANIM_COUNT, arcade_byte_read(s, A_ANIM_INTERVAL));
            // The mask lets the frame run 0, 4, up to 124 and back to 0, one step for each of the
            // 32 pictures.
            arcade_word_write(s, A_ANIM_FRAME, static_cast<std::uint16_t>((arcade_word_read(s, A_ANIM_FRAME) + 4) & 0x7F));
        }
    }
}

// Starts the countdown that stage1_midboss_main tests first, marks the arms for arm_hits to
// explode, and spawns the blasts around the body. They are all spawned now; their delays spread
// them out in time.
void stage1_midboss_blow_up() {
    std::uint8_t* const body = reg_a6;
    sw_set(BLOW_UP, STAGE1_MIDBOSS_BLOW_UP_FRAMES);
    for (std::size_t k = 0; k < STAGE1_MIDBOSS_ARMS; ++k) {
        std::uint8_t* const arm = arm_entity(body, k);
        // An arm lost earlier gets its blast here, because arm_hits passes over it before it looks
        // at the blow-off mark.
        if (arm_destroyed(arm)) ground_blast(12, position(arm), 0);
        arcade_byte_write(arm_state(body, k), A_BLOW_OFF, 1);
    }
    sfx_explosion_extra_1();
    for (const Blast& b : stage1_midboss_explosions) {
        Explosion& x = ground_blast(b.kind, position(body), 0x800);
        x.delay = b.delay;
        arcade_long_write(&x, offsetof(Explosion, start_offset), pair(b.y, b.x));
    }
}

void stage1_midboss_fan_singles() { core_volley(false); }
void stage1_midboss_fan_pairs() { core_volley(true); }

void stage1_midboss_draw_body() {
    // The frame counts in fours, so dividing by 4 gives the picture. The remainder keeps the index
    // inside the table.
    draw_sprite_layer4(coord_pair_sub(position(reg_a6), pair(0x23FF, 0x1A00)),
                       stage1_midboss_body_frames[(sw(BODY_FRAME) / 4) % stage1_midboss_body_frames.size()], 0x24D0, 17);
}

void stage1_midboss_draw_core() {
    draw_sprite_layer4(coord_pair_sub(position(reg_a6), pair(0x400, 0xC00)),
                       stage1_midboss_core_frames[(arcade_word_read(reg_a6, CORE_FRAME) / 4) % stage1_midboss_core_frames.size()],
                       0x1A60, arcade_byte_read(reg_a6, PALETTE_BYTE));
}

// Draws two sprites for an arm, the arm itself and its hatch. The second call does not set reg_d4
// again, so the first must leave the palette there.
void stage1_midboss_draw_arms() {
    for (std::size_t k = 0; k < STAGE1_MIDBOSS_ARMS; ++k) {
        std::uint8_t* const arm = arm_entity(reg_a6, k);
        if (arm_destroyed(arm)) continue;
        std::uint8_t* const s = arm_state(reg_a6, k);
        const std::uint8_t palette = arcade_byte_read(arm, PALETTE_BYTE);
        reg_d1 = coord_pair_sub(position(arm), pair(0x5FF, 0x400));
        reg_d2 = stage1_midboss_arm_frames[(arcade_word_read(s, A_ANIM_FRAME) / 4) % stage1_midboss_arm_frames.size()];
        reg_d3 = 0x0620;
        reg_d4 = palette;
        sprite_draw_layer4_keep();
        reg_d1 = coord_pair_sub(position(arm), pair(0x3FF, 0x400));
        reg_d2 = stage1_midboss_hatch_frames[(arcade_word_read(s, A_HATCH) / 4) % stage1_midboss_hatch_frames.size()];
        reg_d3 = 0x0420;
        sprite_draw_layer4_keep();
    }
}

void stage1_midboss_main() {
    EnemyEntity& body = at(reg_a6);
    // A dying fortress takes this branch alone: it scrolls with the ground, goes on cancelling
    // bullets, and is removed when the count reaches 0.
    if (sw(BLOW_UP) != 0) {
        entity_follow_scroll();
        reg_d1 = sw(CREDIT);
        bullet_cancel_with_flags_plain();
        const auto left = static_cast<std::uint16_t>(sw(BLOW_UP) - 1);
        sw_set(BLOW_UP, left);
        if (left == 0) {
            enemy_remove();
        } else if (left >= STAGE1_MIDBOSS_BLOW_UP_FRAMES - 40) {
            stage1_midboss_draw_body();
        } else if (left == 48) {
            g_enemy_signal_0 = 0;
            reg_set_w(reg_d0, 32);
            reg_set_w(reg_d1, 32);
            ground_speeds_request();
        }
        return;
    }
    // Both tests are for equality, but the phase stays as set, so meeting the line on one frame is
    // enough.
    if (g_scroll_line == STAGE1_MIDBOSS_ATTACK_LINE) sb_set(PHASE, 1);
    if (g_scroll_line == STAGE1_MIDBOSS_RETREAT_LINE) sb_set(PHASE, 0xFF);
    // The body comes first so that arms marked by its destruction explode in the call that
    // follows.
    body_hits();
    arm_hits();
    // Removal at the far edge is tested only after y has once been 0 or more, so a body that
    // enters from a negative y is not removed on the way in.
    if (sb(ON_SCREEN) != 0) {
        if (body.y < -0x23FF) {
            g_enemy_signal_0 = 0;
            enemy_remove();
            return;
        }
    } else if (body.y >= 0) {
        sb_set(ON_SCREEN, 1);
    }
    enemy_anims_spawn_listed();
    // While enemies are stopped, scrolling, movement and fire are skipped; hits above and drawing
    // below go on.
    if (g_enemies_stopped == 0) {
        entity_follow_scroll();
        stage1_midboss_move_arms();
        if (countdown_byte_due(reg_a5, BODY_COUNT)) {
            sb_set(BODY_COUNT, sb(BODY_INTERVAL));
            const auto frame = static_cast<std::uint16_t>(sw(BODY_FRAME) + 4);
            // Five pictures in steps of 4: 0, 4, 8, 12, 16, then 20 goes back to 0.
            sw_set(BODY_FRAME, frame > 19 ? 0 : frame);
        }
        core_step();
        if (phase() > 0) arms_fire();
    }
    stage1_midboss_draw_body();
    // The countdown can have been set by body_hits earlier in this same frame, in which case the
    // arms and the core are already gone.
    if (sw(BLOW_UP) == 0) {
        stage1_midboss_draw_arms();
        stage1_midboss_draw_core();
    }
}

void stage1_midboss_wreck_first() { enemy_set_entity_count(0); }

void stage1_midboss_wreck_start() {
    reg_a0 = as_bytes(stage1_midboss_wreck_entities.data());
    enemy_init_entities();
    const std::uint16_t state = 0;
    reg_a0 = as_bytes(&state);
    // The word count less one again, for the single state word. That word is a local variable, so
    // its address must not be used after this routine returns.
    reg_set_w(reg_d0, 0);
    enemy_set_task_state();
    at(reg_a6).y = 0x3800;
    at(reg_a6).x = 0x1C00;
}

// Writes the whole crater into the background layer again on each run until the end line is met,
// then removes the entity.
void stage1_midboss_wreck() {
    if (g_scroll_line == STAGE1_MIDBOSS_CRATER_END_LINE) {
        enemy_remove();
        return;
    }
    const bool replayed = g_simulation_active == 1 || g_replay_mode == 2 || g_attract_demo != 0;
    // A simulation, a replay or the attract demo places the crater from a different starting byte
    // than ordinary play.
    const std::size_t first = replayed ? STAGE1_CRATER_FIRST_BYTE_REPLAY : STAGE1_CRATER_FIRST_BYTE;
    for (std::size_t c = 0; c < STAGE1_CRATER_COLUMNS; ++c) {
        // The remainder wraps the columns round the end of a layer row, so a crater that starts
        // near the right edge continues at the left of the same rows.
        const std::size_t column = (first + STAGE1_CRATER_COLUMN_BYTES * c) % STAGE1_CRATER_ROW_BYTES;
        for (std::size_t r = 0; r < STAGE1_CRATER_ROWS; ++r) {
            // The position is in bytes and is divided by the cell size to index the layer. The
            // picture table is stored column by column, so its index multiplies the column by the
            // number of rows.
            const std::size_t at_byte = column + STAGE1_CRATER_ROW_BYTES * r;
            g_bg_layer[at_byte / sizeof(TileCell)] =
                stage1_midboss_wreck_table[c * STAGE1_CRATER_ROWS + r] + STAGE1_CRATER_TILE_ADD;
        }
    }
}
