/*
 * Runs a gunship built from three consecutive entities: the body at reg_a6, a lower part with its
 * own hit box, and a third used as storage for palettes and the dying countdown. Attack state
 * lives in the slot at reg_a5. After the start routine has filled these, each frame moves the body
 * along its path, copies its place to the lower part, settles hits, then attacks and draws. The
 * attacks follow one another as beam, pincer, rings and beam again, each handing over by writing
 * the mode word. Once the hit reserve goes below zero, the frame routine does nothing but count
 * down to removal.
 */
#include "game/bosses/stage2_midboss.hpp"

#include "game/enemies/effects.hpp"
#include "game/enemies/enemies.hpp"
#include "game/enemies/enemy_path.hpp"
#include "game/enemies/enemy_utils.hpp"
#include "game/tables/neutral_fades.hpp"
#include "game/enemies/ground.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/motion.hpp"
#include "game/play/random.hpp"
#include "game/play/rank.hpp"
#include "game/play/scores.hpp"
#include "game/play/slowdown.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/video/fade.hpp"
#include "game/runtime/video/sprite_entry.hpp"
#include "game/tables/neutral_colours.hpp"
#include "game/tables/table_checks.hpp"
#include "platform/host/arcade_address.hpp"

namespace {

// Lets negative values stand in word tables: -2 becomes 0xFFFE.
constexpr std::uint16_t N(int v) { return static_cast<std::uint16_t>(v); }

// Sprite codes 0x1B87 to 0x1B9E, one for each step of the beam's extension.
constexpr std::array<std::uint16_t, 24> beam_codes() {
    std::array<std::uint16_t, 24> t{};
    for (std::size_t k = 0; k < t.size(); ++k) t[k] = static_cast<std::uint16_t>(0x1B87 + k);
    return t;
}
// Hit boxes for the same 24 steps. The second value grows from 0xE00 to 0x13C0; the two sides grow
// from 0x900 and stop at 0xD80 from step 18 on.
constexpr std::array<Stage2MidbossBox, 24> beam_boxes() {
    std::array<Stage2MidbossBox, 24> t{};
    for (int k = 0; k < 24; ++k) {
        const int side = 0x900 + 0x40 * k < 0xD80 ? 0x900 + 0x40 * k : 0xD80;
        t[static_cast<std::size_t>(k)] = {-0x600, static_cast<std::int16_t>(0xE00 + 0x40 * k), static_cast<std::int16_t>(side),
                                          static_cast<std::int16_t>(side)};
    }
    return t;
}

}  // namespace

// body_frame_step walks this from the last entry to the first, so the codes appear in rising
// order.
const std::array<std::uint16_t, 8> stage2_midboss_table{0x1B86, 0x1B85, 0x1B84, 0x1B83, 0x1B82, 0x1B81, 0x1B80, 0x1B7F};
const std::array<std::uint16_t, 24> stage2_midboss_table_2 = beam_codes();
const std::array<Stage2MidbossBox, 24> stage2_midboss_table_3 = beam_boxes();
// One muzzle place per bullet of a beam volley, y before x. The even entries fire the two-way
// bullet, the odd ones the fixed one.
const std::array<Stage2MidbossOffset, 12> stage2_midboss_table_4{{
    {-0xA00, -0x500}, {-0xE00, 0x880}, {-0xC40, -0x500}, {-0x7C0, 0x880}, {-0x1080, 0x500}, {-0xC40, 0x500},
    {-0xB00, -0x880}, {-0x1080, -0x500}, {-0xB00, 0x880}, {-0x7C0, -0x880}, {-0xE00, -0x880}, {-0xA00, 0x500},
}};
const std::array<Stage2MidbossOffset, 4> stage2_midboss_table_5{{{-0xF80, -0x280}, {-0xF80, 0x280}, {-0xA00, -0x280}, {-0xA00, 0x280}}};
// Step between bullets and index of the last one. Both kinds close a full circle of 256: 32
// bullets 8 apart, or 16 bullets 16 apart.
const std::array<Stage2MidbossRing, 4> stage2_midboss_table_6{{{8, 31}, {16, 15}, {8, 31}, {16, 15}}};

namespace {

constexpr std::size_t TEMPLATE_WORDS = 14, ENTITIES = 3, DAMAGE_ANIMS = 4;

// Entity 1, byte offsets (a word's low byte at its own offset, its high byte one further).
constexpr std::size_t BF_INTERVAL = 6, BF_COUNT = 7, BF_INDEX = 8, BF_CODE = 10, BEAM_INDEX = 14, BEAM_BOX = 16,
                      BEAM_STEP_INTERVAL = 26, BEAM_STEP_COUNT = 27, RESERVE = 28;
// Entity 2, byte offsets.
constexpr std::size_t BEAM_PALETTE = 6, PART_PALETTE = 7, PART_FLASH = 8, PART_NORMAL = 9, BEAM_FLASH = 10,
                      BEAM_NORMAL = 11, DYING_COUNT = 12, CREDIT = 14;
// The body's palette byte: the low byte of its attribute word.
constexpr std::size_t PALETTE_BYTE = 28;
// Slot state, byte offsets (state word k at 22 + 2k, its low byte first).
constexpr std::size_t SEEN = 23, MODE = 24, BEAM_STATE = 26, BODY_FLASH = 28, BODY_NORMAL = 29, BEAM_COUNT = 31,
                      VOLLEYS_RELOAD = 32, VOLLEYS_LEFT = 33, PINCER_WAIT_RELOAD = 34, PINCER_WAIT = 35,
                      PINCER_LENGTH = 36, PINCER_COUNTER = 37, TURRET_A_CODE = 40, TURRET_A = 44, TURRET_B_CODE = 46,
                      TURRET_B = 50, PINCER_INTERVAL = 52, FIRST_VOLLEY_WAIT = 53, RING_WAIT_RELOAD = 54,
                      RING_COUNT = 55, RING_INDEX = 56, BEAM_SPEED = 58, SPREAD_BASE = 60, RING_INTERVAL = 61,
                      RING_SPEED_BASE = 62;

// The dying flags contain the DYING bit, which the frame routine tests first. The turret toggle is
// a bit of the body's flags that says which turret turns next.
constexpr std::uint16_t HIT_BITS = 0x5C00, DYING = 0x0080, TURRET_TOGGLE = 0x0040, DYING_FLAGS = 0x8080;
constexpr std::uint8_t BLINK_PALETTE = 25;
constexpr std::int32_t LOW_RESERVE = 0x2BFF;
constexpr std::uint16_t BEAM = 0, PINCER = 1, RINGS = 2;
constexpr std::uint16_t WAITING = 0, EXTENDING = 1, VOLLEYS = 2, RETRACTING = 3;

// Words 0 to 41 are the three entity templates, 42 to 73 the four damage entries of eight words,
// and word 74 the 0xFFFF end mark. The start routine points the animation cursor at word 42, so
// the order of the parts matters.
constexpr std::array<std::uint16_t, TEMPLATE_WORDS * ENTITIES + 8 * DAMAGE_ANIMS + 1> make_entities() {
    std::array<std::uint16_t, TEMPLATE_WORDS * ENTITIES + 8 * DAMAGE_ANIMS + 1> t{};
    const std::uint16_t rows[ENTITIES][TEMPLATE_WORDS] = {
        {0xA001, N(-0x1200), N(-0xF00), 0, 0x1B7E, 0x1278, 0xE00, 0x600, 0xE00, 0xE00, 32767, arcade_byte_pair(0, 16), arcade_byte_pair(21, 0), 0},
        {0xA001, arcade_byte_pair(0, 0), 28, 0, 0, 0, N(-0x200), 0xE00, 0x600, 0x600, 32767, arcade_byte_pair(1, 0),
         static_cast<std::uint16_t>(STAGE2_MIDBOSS_HIT_POINTS >> 16), static_cast<std::uint16_t>(STAGE2_MIDBOSS_HIT_POINTS)},
        {0x8000, arcade_byte_pair(23, 22), arcade_byte_pair(9, 22), arcade_byte_pair(8, 23), STAGE2_MIDBOSS_DYING_FRAMES, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    std::size_t w = 0;
    for (const auto& row : rows)
        for (const std::uint16_t v : row) t[w++] = v;
    // The damage-animation list, 32-bit thresholds against the reserve: threshold, offset (long,
    // short), mode words, code sequence link. The burning animations' code sequences are not part
    // of this program's tables: the links are 0, so each threshold passed moves the list on and
    // starts nothing.
    const std::int32_t thresholds[DAMAGE_ANIMS] = {31500, 24750, 18000, 11250};
    const std::int16_t offsets[DAMAGE_ANIMS][2] = {{0x400, -0x600}, {-0x600, 0x200}, {0x200, -0x200}, {0x800, 0x400}};
    const std::uint16_t modes[DAMAGE_ANIMS] = {0x14, 0x14, 0x08, 0x14};
    for (std::size_t i = 0; i < DAMAGE_ANIMS; ++i) {
        // The 32-bit threshold is stored high word first.
        t[w++] = static_cast<std::uint16_t>(thresholds[i] >> 16);
        t[w++] = static_cast<std::uint16_t>(thresholds[i]);
        t[w++] = static_cast<std::uint16_t>(offsets[i][0]);
        t[w++] = static_cast<std::uint16_t>(offsets[i][1]);
        t[w++] = modes[i];
        t[w++] = 0;
        w += 2;
    }
    t[w] = 0xFFFF;
    return t;
}
constexpr auto D_00263030 = make_entities();

// The first values of the slot state, from byte 22 on. The ring index starts at 12 and the ring
// speed base at 16; the volley count of 9 gives ten volleys, as the one fired at 0 also counts.
constexpr std::array<std::uint16_t, 21> stage2_midboss_start_table{
    0, 0, 0, arcade_byte_pair(10, 21), arcade_byte_pair(80, 96), arcade_byte_pair(9, 9), arcade_byte_pair(48, 64),
    arcade_byte_pair(17, 17), 0, 0, 0, 128, 0, 0, 128, 0, arcade_byte_pair(32, 32), 12, N(-2), 8, 16};

}  // namespace

// The gunship's palettes and the stage's map palettes are unknown to this program: the fades'
// targets are its neutral colours, in the hues of sprite palettes 21, 22 and 23 and of background
// palettes 0 to 14. The entry fades the gunship's three palettes in from black (one unit a
// frame, speed code 3); the destruction flashes the fifteen map palettes from white back to
// theirs (one unit every 3 frames, speed code 5). The target links are stored at boot.
const std::array<std::array<ArcadeColor, 32>, 3> stage2_midboss_palettes = neutral_palettes<32, 3>(21);
const std::array<std::array<ArcadeColor, 32>, STAGE2_MIDBOSS_MAP_PALETTES> stage2_midboss_map_colours =
    neutral_palettes<32, STAGE2_MIDBOSS_MAP_PALETTES>(0);

namespace {


}  // namespace

constinit std::array<std::uint16_t, 1 + 7 * 3> D_002630D0 = neutral_fade_in(neutral_sprite_ranges<3>(21), 3);
constinit std::array<std::uint16_t, 1 + 7 * STAGE2_MIDBOSS_MAP_PALETTES> D_00263290 =
    neutral_fade_in(neutral_ranges<STAGE2_MIDBOSS_MAP_PALETTES>(NEUTRAL_FADE_BACKGROUND, 0), 5, NEUTRAL_FADE_WHITE);

namespace {

// The destruction's explosions: kind, delay, first-frame offset, direction, speed, debris
// parameter, mirrored.
struct Blast {
    std::uint16_t kind, delay;
    std::int16_t y, x;
    std::uint8_t direction, speed;
    std::uint16_t parameter;
    bool mirrored;
};
constexpr std::array<Blast, 12> destruction_blasts{{
    {13, 0, 0x400, 0, 0, 0, 0x400, false},
    {0x84, 1, 0x400, 0x200, 0x4C, 4, 0, false},
    {0x84, 2, 0x400, -0x200, 0xB4, 4, 0x400, true},
    {13, 2, -0x600, -0x200, 0xA8, 6, 0, false},
    {0x85, 4, -0x400, 0x100, 0x58, 8, 0, false},
    {0x85, 6, -0xC00, -0x200, 0x88, 10, 0x400, false},
    {13, 4, -0xC00, 0x400, 0x78, 10, 0x400, false},
    {13, 8, 0, -0xE00, 0xA0, 4, 0x400, false},
    {13, 8, 0, 0xE00, 0x60, 4, 0x400, false},
    {0x85, 10, -0x1600, -0xA00, 0x90, 10, 0x400, false},
    {0x85, 10, -0x1600, 0xA00, 0x70, 10, 0x400, false},
    {0x85, 8, -0x1C00, 0x200, 0x88, 5, 0x400, false},
}};

// Registers hold writable byte pointers, so constness is dropped here. Some callers pass constexpr
// tables, which must only be read through the result.
std::uint8_t* as_bytes(const void* p) { return static_cast<std::uint8_t*>(const_cast<void*>(p)); }
EnemyEntity& at(std::uint8_t* p) { return *reinterpret_cast<EnemyEntity*>(p); }
// The other two entities are found from reg_a6, so this and e2() are right only while that
// register points at the body.
std::uint8_t* e1() { return reg_a6 + sizeof(EnemyEntity); }
std::uint8_t* e2() { return reg_a6 + 2 * sizeof(EnemyEntity); }
EnemyEntity& body() { return at(reg_a6); }

std::uint8_t sb(std::size_t offset) { return arcade_byte_read(reg_a5, offset); }
void sb_set(std::size_t offset, std::uint8_t v) { arcade_byte_write(reg_a5, offset, v); }
std::uint16_t sw(std::size_t offset) { return arcade_word_read(reg_a5, offset); }
void sw_set(std::size_t offset, std::uint16_t v) { arcade_word_write(reg_a5, offset, v); }


// Both halves go through 16 bits first, or a negative x would spread its sign into y: pair(1, -1)
// is 0x0001FFFF.
std::uint32_t pair(int y, int x) {
    return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) | static_cast<std::uint16_t>(x);
}
std::uint32_t pair_of(const CoordOffset& o) { return pair(o.y, o.x); }
std::uint32_t body_position() { return pair(body().y, body().x); }
// A turret's origin: the body plus (0xAC0, +0x780) for turret A or (0xAC0, -0x780) for turret B,
// added to the pair as one long.
CoordPair turret_origin(bool b) {
    return coord_pair_add(body_position(), coord_pair_offset(0xAC0, b ? -0x780 : 0x780));
}

// The real hit points, as a signed 32-bit value. Below zero means destroyed.
std::int32_t reserve() { return static_cast<std::int32_t>(arcade_long_read(e1(), RESERVE)); }
void reserve_set(std::int32_t v) { arcade_long_write(e1(), RESERVE, static_cast<std::uint32_t>(v)); }

// The lower part takes bits 0x2000 and 0x0001 from the body alone and keeps its own 0x1800. The
// remaining bits are set if either has them.
void merge_lower_flags() {
    at(e1()).flags = static_cast<std::uint16_t>((body().flags & ~0x1800u) | (at(e1()).flags & 0xDFFEu));
}

// The slot's target player, or the other one when it is out of play: reg_a0. false with nobody.
bool target() {
    target_player_get();
    return cond_flag == 0;
}
// Needs target() to have succeeded just before, as the player is taken from reg_a0. The points go
// in as y, x, then the player's y, x, and the direction, out of 256, comes back in the low byte of
// reg_d1.
std::uint8_t direction_to_target(CoordPair from) {
    const std::uint8_t* const player = reg_a0;
    reg_set_w(reg_d0, coord_pair_y(from));
    reg_set_w(reg_d1, coord_pair_x(from));
    reg_set_w(reg_d2, arcade_word_read(player, 2));
    reg_set_w(reg_d3, arcade_word_read(player, 4));
    direction256_between();
    return reg_b(reg_d1);
}

// The bullet routines take their arguments from registers. The body's place and the muzzle offset
// are passed apart, not summed.
void fire(std::uint32_t type_speed, std::uint8_t direction, std::uint32_t offset, std::uint32_t owner, Routine entry) {
    reg_d0 = type_speed;
    reg_d1 = direction;
    reg_d2 = body_position();
    reg_d3 = offset;
    reg_d4 = owner;
    entry();
}
// The speed sits in the high half and may be negative: type 19 at speed -2 gives 0xFFFE0013.
std::uint32_t type_speed(std::uint16_t type, int speed) {
    return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(speed)) << 16) | type;
}

// ---- Attacks ----

void beam_volley() {
    // With nobody to aim at, the volley is skipped before it is counted, so the number still to
    // fire stays the same.
    if (!target()) return;
    const std::uint8_t aim = direction_to_target(coord_pair_sub(body_position(), coord_pair_offset(0x800, 0)));
    for (std::size_t i = 0; i < stage2_midboss_table_4.size(); ++i) {
        rng_next_d1();
        const auto r = static_cast<std::int8_t>(reg_b(reg_d1));
        // The random byte is signed and scaled by 8, and the sum wraps round the circle: an aim of
        // 250 with r = 2 gives 10.
        const auto d = static_cast<std::uint8_t>(aim + 8 * r);
        const Stage2MidbossOffset& m = stage2_midboss_table_4[i];
        // Rounds 256 directions to the nearest of 64: 5 gives entry 1, 6 gives entry 2, and 254
        // wraps to 0.
        const std::uint32_t offset =
            coord_pair_add(pair(m.y, m.x), pair_of(stage1_midboss_direction64_offsets_166[((d + 2) & 0xFC) / 4]));
        fire(type_speed(19, static_cast<std::int16_t>(sw(BEAM_SPEED))), d, offset, 0,
             i % 2 == 0 ? bullet_fire256_2way : bullet_fire256_fixed);
    }
    // Done after the shots, so a change of target takes effect with the next aim.
    enemy_switch_target_player();
    if (sb(VOLLEYS_LEFT) != 0) {
        sb_set(VOLLEYS_LEFT, static_cast<std::uint8_t>(sb(VOLLEYS_LEFT) - 1));
        return;
    }
    sw_set(BEAM_STATE, RETRACTING);
    sb_set(VOLLEYS_LEFT, sb(VOLLEYS_RELOAD));
    // This becomes the wait before the next extension, shorter as the rank value rises.
    sb_set(BEAM_COUNT, static_cast<std::uint8_t>(80 - g_rank_5_16));
}

// Wait, extend, fire volleys, retract, then pass the turn to the pincer. The step countdown in the
// lower entity paces the beam's length; the one in the slot paces the waits and volleys.
void beam_step() {
    std::uint8_t* const lower = e1();
    switch (sw(BEAM_STATE)) {
    case WAITING:
        if (!countdown_byte_due(reg_a5, BEAM_COUNT)) return;
        sw_set(BEAM_STATE, EXTENDING);
        // Loaded early, but not counted while the beam extends, so it is the wait between full
        // length and the first volley.
        sb_set(BEAM_COUNT, sb(FIRST_VOLLEY_WAIT));
        return;
    case EXTENDING:
    case RETRACTING: {
        if (!countdown_byte_due(lower, BEAM_STEP_COUNT)) return;
        arcade_byte_write(lower, BEAM_STEP_COUNT, arcade_byte_read(lower, BEAM_STEP_INTERVAL));
        const bool out = sw(BEAM_STATE) == EXTENDING;
        // The index moves in fours; the sprite and the hit box divide it by 4.
        const auto index = static_cast<std::uint16_t>(arcade_word_read(lower, BEAM_INDEX) + (out ? 4 : -4));
        arcade_word_write(lower, BEAM_INDEX, index);
        // A test for equality, so the full length has to be a multiple of 4 to be met.
        if (out && index == STAGE2_MIDBOSS_BEAM_FULL) sw_set(BEAM_STATE, VOLLEYS);
        if (!out && index == 0) {
            sw_set(MODE, PINCER);
            sw_set(BEAM_STATE, WAITING);
        }
        return;
    }
    default:
        if (!countdown_byte_due(reg_a5, BEAM_COUNT)) return;
        // Must come before the volley: the last volley replaces this short interval with the
        // longer wait for the next round.
        sb_set(BEAM_COUNT, static_cast<std::uint8_t>(16 - g_rank_1_16 / 4));
        beam_volley();
        return;
    }
}

// One turret turns per call, the two in alternation. With no target the toggle is not flipped, so
// the same turret has the next turn.
void turret_turn() {
    if (!target()) return;
    // Counter and length are equal until the first pass of a pincer has been fired. Until then the
    // turrets creep by 1, and during the rest of the pincer they may turn by 4.
    const std::uint8_t steps = sb(PINCER_COUNTER) == sb(PINCER_LENGTH) ? 1 : 4;
    const bool b = (body().flags & TURRET_TOGGLE) != 0;
    body().flags = static_cast<std::uint16_t>(body().flags ^ TURRET_TOGGLE);
    const std::size_t direction_at = b ? TURRET_B : TURRET_A, code_at = b ? TURRET_B_CODE : TURRET_A_CODE;
    const std::uint8_t toward = direction_to_target(turret_origin(b));
    reg_set_w(reg_d0, sw(direction_at));
    reg_set_w(reg_d1, toward);
    reg_set_w(reg_d5, steps);
    direction_steps_toward();
    const std::uint8_t direction = reg_b(reg_d0);
    sw_set(direction_at, direction);
    // Rounds to the nearest of 32 sprites: 252 to 255 wrap round to sprite 0.
    arcade_long_write(reg_a5, code_at, arcade_long_get(g_direction_sprites_c[((direction + 4) & 0xFF) >> 3]));
}

// Each turret fires a three-way shot along its direction and a fast one off to the side, turret A
// subtracting the spread and B adding it. The spread shrinks by 2 a pass: with base 8 and counter
// 17 it goes from 42 to 8 over 18 passes.
void pincer_pass() {
    const auto spread = static_cast<std::uint8_t>(sb(SPREAD_BASE) + 2 * sb(PINCER_COUNTER));
    const std::uint32_t owner = pc_arcade_address_encode(reg_a6);
    for (const bool b : {false, true}) {
        const auto direction = static_cast<std::uint8_t>(sw(b ? TURRET_B : TURRET_A));
        const CoordOffset& o = g_direction_offsets_400[((direction + 4) & 0xFF) >> 3];
        // The muzzle offset plus the turret's place on the body, summed as one long; the bullet
        // then takes the sum off the body's pair half by half.
        const std::uint32_t offset = coord_pair_add(pair_of(o), coord_pair_offset(0xAC0, b ? -0x780 : 0x780));
        fire(type_speed(7, 24), direction, offset, owner, bullet_fire256_3way);
        // Only the direction is replaced. The fast shot takes its other arguments from the
        // registers as the call before left them, so nothing may be put between the two.
        reg_d1 = static_cast<std::uint8_t>(b ? direction + spread : direction - spread);
        bullet_fire256_fast();
    }
    if (sb(PINCER_COUNTER) != 0) {
        sb_set(PINCER_COUNTER, static_cast<std::uint8_t>(sb(PINCER_COUNTER) - 1));
        return;
    }
    // The next pincer has six more passes, so it also opens wider: after 17 and a base of 8 come
    // 23 and a base of 6, a first spread of 52.
    const auto length = static_cast<std::uint8_t>(sb(PINCER_LENGTH) + 6);
    sb_set(PINCER_LENGTH, length);
    sb_set(PINCER_COUNTER, length);
    sb_set(PINCER_WAIT, sb(PINCER_WAIT_RELOAD));
    enemy_switch_target_player();
    sw_set(MODE, RINGS);
    // The closing spread tightens by 2 from one pincer to the next, down to 5.
    const auto base = static_cast<std::uint8_t>(sb(SPREAD_BASE) - 2);
    sb_set(SPREAD_BASE, base < 5 ? 5 : base);
}

void pincer_step() {
    if (!countdown_byte_due(reg_a5, PINCER_WAIT)) return;
    // Set before the pass, because the last pass overwrites it with the long wait for the next
    // pincer.
    sb_set(PINCER_WAIT, sb(PINCER_INTERVAL));
    pincer_pass();
}

// Fires one ring per due countdown, with the index going 12, 8, 4, 0. At 12 and 4 the ring has 16
// bullets and a random start; at 8 and 0 it has 32 and starts at the target.
void ring_step() {
    if (!countdown_byte_due(reg_a5, RING_COUNT)) return;
    // Reloaded before the target is looked up. If nobody is there, the index stays put and the
    // same ring is tried again after this interval.
    sb_set(RING_COUNT, sb(RING_INTERVAL));
    const auto v = static_cast<std::int16_t>(sw(RING_INDEX));
    std::uint8_t d;
    if ((v & 4) != 0) {
        rng_next_unsigned();
        d = reg_b(reg_d0);
    } else {
        if (!target()) return;
        d = direction_to_target(coord_pair_sub(body_position(), coord_pair_offset(0x6C0, 0)));
    }
    const std::size_t row = static_cast<std::size_t>(v / 4) & 3;
    // Later rings are faster: with the base at 16, the indices 12, 8, 4 and 0 give 2, 4, 6 and 8.
    const auto speed = static_cast<std::uint16_t>(static_cast<std::uint16_t>(sw(RING_SPEED_BASE) - v) >> 1);
    const Stage2MidbossOffset& base = stage2_midboss_table_5[row];
    const Stage2MidbossRing& ring = stage2_midboss_table_6[row];
    for (int left = ring.last; left >= 0; --left) {
        // Each bullet starts a little way out from the ring's centre, in its own direction.
        const std::uint32_t offset =
            coord_pair_add(pair(base.y, base.x), pair_of(g_direction64_offsets_432[((d + 2) & 0xFC) / 4]));
        fire(type_speed(3, speed), d, offset, 0, bullet_fire256);
        // Every second bullet gets a companion, slower by 6 in the same direction. The result may
        // be negative and is packed as a signed 16-bit value.
        if ((left & 1) != 0) fire(type_speed(4, speed - 6), d, offset, 0, bullet_fire256_fixed);
        d = static_cast<std::uint8_t>(d + ring.step);
    }
    if (v - 4 >= 0) {
        sw_set(RING_INDEX, static_cast<std::uint16_t>(v - 4));
        return;
    }
    // Replaces the short interval with the wait before the next set of rings.
    sb_set(RING_COUNT, sb(RING_WAIT_RELOAD));
    // A base 8 higher makes each ring of the next set faster by 4.
    sw_set(RING_SPEED_BASE, static_cast<std::uint16_t>(sw(RING_SPEED_BASE) + 8));
    sw_set(RING_INDEX, 12);
    enemy_switch_target_player();
    sw_set(MODE, BEAM);
}

// ---- Hits ----

void destroyed(std::uint32_t credit) {
    // The order matters at the fade: it uses reg_a0, and the lines after it find the entities
    // through reg_a6, so the registers are saved and put back around it.
    sfx_beam_loop_stop();
    sfx_explosion_extra_1();
    // Kept for the dying frames, which pass it on with each bullet cancel.
    arcade_word_write(e2(), CREDIT, static_cast<std::uint16_t>(credit));
    reg_d0 = 0x457;
    reg_d1 = credit;
    score_add();
    vibration_start_pad1(180, 60);
    vibration_start_pad2(180, 60);
    g_slowdown_timer = 60;
    const RegisterImage kept;
    reg_a0 = as_bytes(D_00263290.data());
    fade_in_and_release();
    kept.restore();
    // Replaces the flags outright, which sets DYING and clears the hit bits of both parts.
    body().flags = DYING_FLAGS;
    at(e1()).flags = DYING_FLAGS;
    for (const Blast& b : destruction_blasts) {
        reg_set_w(reg_d0, b.kind);
        // The new explosion comes back in reg_a0 and is filled in from the table. It starts from
        // the body's present place, and the table's offset is stored separately.
        explosion_spawn();
        auto& x = *reinterpret_cast<Explosion*>(reg_a0);
        x.y = body().y;
        x.x = body().x;
        x.delay = b.delay;
        x.draw_code = 16;
        x.debris = 0;
        x.debris_variant = b.parameter;
        arcade_byte_write(&x, 26, b.direction);
        arcade_byte_write(&x, 27, b.speed);
        if (b.mirrored) arcade_byte_write(&x, 29, 0x40);
        arcade_long_write(&x, offsetof(Explosion, start_offset), pair(b.y, b.x));
    }
}

// true when the gunship was destroyed.
bool hits() {
    EnemyEntity& lower = at(e1());
    std::uint8_t* const state = e2();
    // No hit on either part: the normal palettes come back, which ends a flash. At low reserve the
    // body alone shows the blink palette, on frames where the blink counter is 0.
    if (((body().flags | lower.flags) & HIT_BITS) == 0) {
        const bool blink = reserve() <= LOW_RESERVE && g_damage_blink_counter == 0;
        arcade_byte_write(reg_a6, PALETTE_BYTE, blink ? BLINK_PALETTE : sb(BODY_NORMAL));
        arcade_byte_write(state, PART_PALETTE, arcade_byte_read(state, PART_NORMAL));
        arcade_byte_write(state, BEAM_PALETTE, arcade_byte_read(state, BEAM_NORMAL));
        return false;
    }
    // The hit bits moved down to 0x5C, from both parts together. Read before the bits are cleared,
    // since it is used for the score.
    const std::uint32_t credit = ((body().flags | lower.flags) >> 8) & 0x5C;
    body().flags = static_cast<std::uint16_t>(body().flags & 0xA3FF);
    lower.flags = static_cast<std::uint16_t>(lower.flags & 0xA3FF);
    reg_d1 = credit;
    score_add_no_chain();
    // The flash is an exclusive-or that expects the normal palette: 21 ^ 10 is 31, but 25 ^ 10
    // would be 19. So a blink is undone first.
    if (arcade_byte_read(reg_a6, PALETTE_BYTE) == BLINK_PALETTE) {
        arcade_byte_write(reg_a6, PALETTE_BYTE, sb(BODY_NORMAL));
        arcade_byte_write(state, PART_PALETTE, arcade_byte_read(state, PART_NORMAL));
        arcade_byte_write(state, BEAM_PALETTE, arcade_byte_read(state, BEAM_NORMAL));
    }
    // The flash bytes take 21, 22 and 23 each to palette 31. A hit on the next frame too switches
    // them back, so steady fire flickers.
    arcade_byte_write(reg_a6, PALETTE_BYTE, static_cast<std::uint8_t>(arcade_byte_read(reg_a6, PALETTE_BYTE) ^ sb(BODY_FLASH)));
    arcade_byte_write(state, PART_PALETTE,
                      static_cast<std::uint8_t>(arcade_byte_read(state, PART_PALETTE) ^ arcade_byte_read(state, PART_FLASH)));
    arcade_byte_write(state, BEAM_PALETTE,
                      static_cast<std::uint8_t>(arcade_byte_read(state, BEAM_PALETTE) ^ arcade_byte_read(state, BEAM_FLASH)));
    // Only the larger of two hits of one frame counts.
    const std::int16_t least = body().hp < lower.hp ? body().hp : lower.hp;
    // Both parts start each frame at 32767, so the damage is what the lower of the two has lost:
    // 32700 left means 67.
    const auto damage = static_cast<std::uint16_t>(32767 - least);
    // Refilled so the next frame measures only its own damage; the running total is in the
    // reserve.
    body().hp = 32767;
    lower.hp = 32767;
    reserve_set(reserve() - damage);
    // A reserve of exactly 0 still survives.
    if (reserve() >= 0) return false;
    destroyed(credit);
    return true;
}

// Cancels bullets on each call while the countdown runs, releases the enemy signal when 48 are
// left, and removes the gunship on the last one.
void dying_step() {
    std::uint8_t* const state = e2();
    const std::uint16_t left = arcade_word_read(state, DYING_COUNT);
    if (left == 48) g_enemy_signal_0 = 0;
    reg_d1 = arcade_word_read(state, CREDIT);
    bullet_cancel_with_flags_plain();
    arcade_word_write(state, DYING_COUNT, static_cast<std::uint16_t>(left - 1));
    if (left - 1 != 0) return;
    sfx_beam_loop_stop();
    enemy_remove();
}

// The index falls 28, 24 down to 0 and then starts again at 28, one entry for each due countdown.
void body_frame_step() {
    std::uint8_t* const lower = e1();
    if (!countdown_byte_due(lower, BF_COUNT)) return;
    arcade_byte_write(lower, BF_COUNT, arcade_byte_read(lower, BF_INTERVAL));
    const std::uint16_t index = arcade_word_read(lower, BF_INDEX);
    arcade_long_write(lower, BF_CODE, stage2_midboss_table[(index / 4) & 7]);
    arcade_word_write(lower, BF_INDEX, index == 0 ? 28 : static_cast<std::uint16_t>(index - 4));
}

void draw_part(bool low_layer, std::uint32_t where, std::uint32_t code, std::uint16_t size, std::uint16_t palette) {
    reg_d1 = where;
    reg_d2 = code;
    reg_d3 = size;
    reg_d4 = palette;
    if (low_layer)
        sprite_draw_layer1();
    else
        sprite_draw_layer5();
}

// The scroll line picks the layer for the whole gunship. The body goes first, then beam, turrets
// and the lower piece, with every sprite placed from the body's position.
void draw() {
    const bool low_layer = g_scroll_line <= 285;
    if (low_layer)
        entity_draw_layer1();
    else
        entity_draw_layer5();
    const CoordPair at = body_position();
    // The same index chooses the hit box in the frame routine, so picture and box keep in step.
    draw_part(low_layer, coord_pair_sub(at, coord_pair_offset(0x1C00, 0xE00)),
              stage2_midboss_table_2[(arcade_word_read(e1(), BEAM_INDEX) / 4) % stage2_midboss_table_2.size()], 0x1670,
              arcade_byte_read(e2(), BEAM_PALETTE));
    draw_part(low_layer, coord_pair_add(at, coord_pair_offset(0x6C0, 0x480)), arcade_long_read(reg_a5, TURRET_A_CODE), 0x0418,
              body().colour);
    draw_part(low_layer, coord_pair_add(at, coord_pair_offset(0x6C0, -0xA80)), arcade_long_read(reg_a5, TURRET_B_CODE), 0x0418,
              body().colour);
    draw_part(low_layer, coord_pair_sub(at, coord_pair_offset(0x700, 0x1200)), arcade_long_read(e1(), BF_CODE), 0x1290,
              arcade_byte_read(e2(), PART_PALETTE));
    // The last sprite is drawn only on the first loop and only when the frame parity is nonzero,
    // so it flickers.
    if (g_loop != 0 || g_frame_mod2 == 0) return;
    reg_d1 = coord_pair_sub(at, coord_pair_offset(0x2A00, 0));
    reg_d2 = 0x1B9F;
    reg_d3 = 0x0C48;
    // Bit 1 of the frame counter toggles 0x4000 in the attribute, changing it every two frames.
    reg_d4 = (g_game_frame & 2) != 0 ? 0x4018 : 0x0018;
    if (low_layer)
        sprite_draw_layer1();
    else
        sprite_draw_layer4();
}

}  // namespace

// Passes 2, the number of entities besides the body.
void stage2_midboss_first() { enemy_set_entity_count(ENTITIES - 1); }

void stage2_midboss_start() {
    // Entities first, then slot state, then the path, since the turrets are aimed from the body's
    // place. If the path asks for an end at once, the sounds, signal and fade are not started.
    reg_a0 = as_bytes(D_00263030.data());
    enemy_init_entities();
    arcade_long_set(reinterpret_cast<EnemySlot*>(reg_a5)->anim_cursor,
                    pc_arcade_address_encode(D_00263030.data() + TEMPLATE_WORDS * ENTITIES));
    reg_a0 = as_bytes(stage2_midboss_start_table.data());
    // The length is passed as one less than the number of words: 20 for 21.
    reg_set_w(reg_d0, static_cast<std::uint16_t>(stage2_midboss_start_table.size() - 1));
    enemy_set_task_state();
    enemy_path_start();
    if (enemy_move_end_requested != 0) return;
    merge_lower_flags();
    for (const bool b : {false, true}) {
        const CoordPair origin = turret_origin(b);
        reg_set_w(reg_d0, coord_pair_y(origin));
        reg_set_w(reg_d1, coord_pair_x(origin));
        aim256_at_player();
        // With no player to aim at, the body's own direction is used, times 4 to go from 64 to 256
        // steps.
        const auto direction = static_cast<std::uint8_t>(
            cond_flag == 0 ? reg_b(reg_d1) : arcade_byte_read(reg_a6, ENTITY_DIRECTION) * 4);
        sw_set(b ? TURRET_B : TURRET_A, direction);
        arcade_long_write(reg_a5, b ? TURRET_B_CODE : TURRET_A_CODE, arcade_long_get(g_direction_sprites_c[direction >> 3]));
    }
    // This and the next line fill bytes that are zero in the start table, so they must come after
    // it has been copied: 24 frames between rings, 2 between pincer passes, 16 before the first
    // volley.
    sb_set(RING_INTERVAL, 24);
    sw_set(PINCER_INTERVAL, arcade_byte_pair(2, 16));
    const RegisterImage kept;
    reg_a0 = as_bytes(D_002630D0.data());
    fade_in_and_release();
    kept.restore();
    g_enemy_signal_0 = 1;
    sfx_heli_start();
    g_bullet_limit_raised_1 = 1;
    // The second limit is raised only after the first loop.
    if (g_loop != 0) g_bullet_limit_raised_2 = 1;
}

// The order of the steps matters: the lower part must be in place before hits are settled, and the
// damage must be taken off before the reserve is compared with the animation thresholds.
void stage2_midboss() {
    if ((body().flags & DYING) != 0) {
        dying_step();
        return;
    }
    enemy_path_step();
    if (enemy_move_end_requested != 0) return;
    merge_lower_flags();
    // One unsigned comparison tests both edges, as values below the lower edge wrap to large ones.
    // Scrolled x must lie from -0x1A00 to 0x51FF and y from -0xE00 to 0x77FF.
    const bool inside = static_cast<std::uint16_t>(body().x + g_side_scroll_x + 0x1A00) < 0x6C00 &&
                        static_cast<std::uint16_t>(body().y + 0xE00) < 0x8600;
    if (inside) {
        // Remembers that the gunship has been inside, so it is not removed while still on its way
        // in.
        sb_set(SEEN, 1);
    } else if (sb(SEEN) != 0) {
        g_enemy_signal_0 = 0;
        sfx_beam_loop_stop();
        enemy_remove();
        return;
    }
    // While this byte is zero the reserve is refilled each frame, so earlier damage does not add
    // up.
    if (arcade_byte_read(reg_a6, ENTITY_OWN) == 0) reserve_set(STAGE2_MIDBOSS_HIT_POINTS);
    at(e1()).y = body().y;
    at(e1()).x = body().x;
    if (hits()) {
        // The first dying step runs on the frame of destruction itself, in place of the attacks
        // and the draw.
        dying_step();
        return;
    }
    reg_d0 = static_cast<std::uint32_t>(reserve());
    enemy_anims_spawn_listed_long();
    body_frame_step();
    // When enemies are stopped or bullets blocked, attack countdowns and turrets stand still, but
    // movement, hits and drawing go on.
    const bool firing = g_enemies_stopped == 0 && g_bullets_blocked == 0;
    if (firing) {
        // The beam steps before its hit box is chosen, so the box fits the length drawn this
        // frame.
        if (sw(MODE) == BEAM && body().y > 0xFFF) beam_step();
        const Stage2MidbossBox& box = stage2_midboss_table_3[(arcade_word_read(e1(), BEAM_INDEX) / 4) % stage2_midboss_table_3.size()];
        at(e1()).hit_up = box.up;
        at(e1()).hit_down = box.down;
        at(e1()).hit_right = box.right;
        at(e1()).hit_left = box.left;
        turret_turn();
    }
    draw();
    if (!firing || body().y <= 0xFFF) return;
    // Read again after the beam step, which may have just handed over to the pincer. These two
    // attacks also wait until y is past 0xFFF.
    const std::uint16_t mode = sw(MODE);
    if (mode == PINCER)
        pincer_step();
    else if (mode == RINGS)
        ring_step();
}
