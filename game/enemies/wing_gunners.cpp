/*
 * Runs two shooting enemies that follow enemy paths: one opens its wings, fires a sequence of
 * volleys and closes them again, the other bobs while a turret tracks the player and fires in
 * bursts. For each, the start routine copies a template and start words into the entity and slot,
 * then the main routine moves, checks hits, attacks and draws on every call. All state between
 * calls lives in the slot and entity. Helpers take arguments and return results in the reg_
 * variables and cond_flag, so registers are loaded right before each call. Once a path step sets
 * enemy_move_end_requested, the routine must return at once.
 */
#include "game/enemies/wing_gunners.hpp"

#include <cstdint>
#include <tuple>

#include "game/edition/edition.hpp"
#include "game/enemies/effects.hpp"
#include "game/enemies/enemies.hpp"
#include "game/enemies/enemy_path.hpp"
#include "game/enemies/ground.hpp"
#include "game/enemies/stage3_guns.hpp"
#include "game/enemies/stage3_kinds_local.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/rank.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/video/sprite_entry.hpp"
#include "game/tables/table_checks.hpp"

using namespace stage3_kinds;

namespace {

constexpr std::uint16_t word(int value) { return static_cast<std::uint16_t>(value); }

}  // namespace

// Each volley takes two words, one packed link, which is why wing_gunner_phases passes 4 * volleys
// fired as the byte offset to call_packed.
constinit std::array<std::uint16_t, 2 * WING_GUNNER_VOLLEYS> D_00258760 =
    slot_placeholders_stamp(std::array<std::uint16_t, 2 * WING_GUNNER_VOLLEYS>{}, {0, 4, WING_GUNNER_VOLLEYS});
constinit std::array<std::uint16_t, 2 * WING_GUNNER_VOLLEYS_LATE> D_00258770 = slot_placeholders_stamp(
    std::array<std::uint16_t, 2 * WING_GUNNER_VOLLEYS_LATE>{}, {0, 4, WING_GUNNER_VOLLEYS_LATE});
// Two packed links to the hover gunner's sprite sets, picked by HG_PHASE, which holds the byte
// offset 0 or 4.
constinit std::array<std::uint16_t, 4> D_0028C9D8 = slot_placeholders_stamp(std::array<std::uint16_t, 4>{}, {0, 4, 2});

const std::array<std::uint16_t, 3 * 6 + 1> D_00258790{
    0, 0x85, 0, 0x0400,      word(-0x0500), arcade_byte_pair(0xC0, 2),
    0, 0x85, 0, 0x0400,      0x0500,        arcade_byte_pair(0x40, 2),
    0, 0x0D, 0, word(-0x0A00), 0,           arcade_byte_pair(0x80, 2),
    EXPLODE_LIST_END,
};

namespace {

// Codes advance by 2 because the two animation sets interleave: starting at 0x1888 gives 0x1888,
// 0x188A and so on to 0x18C6, and starting at 0x1889 gives the odd codes between.
constexpr std::array<ArcadeLong, 32> hover_sprites(std::uint16_t first) {
    std::array<ArcadeLong, 32> codes{};
    for (std::uint16_t k = 0; k < 32; ++k) codes[k] = {0, static_cast<std::uint16_t>(first + 2 * k)};
    return codes;
}

}  // namespace

const std::array<ArcadeLong, 32> D_00258880 = hover_sprites(0x1888);
const std::array<ArcadeLong, 32> D_00258900 = hover_sprites(0x1889);

// Muzzle offsets for 32 turret headings, on an ellipse centred at (960, 0) with radii 1472 and
// 1216. Entry 0 points along +long, 8 along +short, 16 along -long and 24 along -short. The
// centre's 960 equals HG_AIM_AHEAD, so the turret aims from its own pivot.
const std::array<CoordOffset, 32> D_00258800{{
    {2432, 0},     {2432, 128},   {2304, 384},    {2176, 640},    {1984, 832},   {1792, 960},   {1536, 1088},
    {1280, 1152},  {960, 1216},   {640, 1152},    {384, 1088},    {128, 960},    {-64, 832},    {-256, 640},
    {-384, 384},   {-512, 128},   {-512, 0},      {-512, -128},   {-384, -384},  {-256, -640},  {-64, -832},
    {128, -960},   {384, -1088},  {640, -1152},   {960, -1216},   {1280, -1152}, {1536, -1088}, {1792, -960},
    {1984, -832},  {2176, -640},  {2304, -384},   {2432, -128},
}};

namespace {

constexpr std::uint8_t HIT_BITS = 0x5C;
constexpr std::uint16_t STAGE_5 = 4;
constexpr std::uint16_t LATE_LINES_FROM = 256;

// ---- Wing gunner ----

constexpr std::size_t WG_PHASE = 22, WG_ON_SCREEN = 23, WG_FLASH = 24, WG_NORMAL = 25, WG_SPREAD = 26;
constexpr std::size_t WG_WAIT = 28, WG_WAIT_COUNT = 29, WG_VOLLEY_PERIOD = 30, WG_VOLLEY_COUNT = 31;
constexpr std::size_t WG_SPEED_BASE = 34, WG_VOLLEYS_FIRED = 36, WG_ARMED = 39;
constexpr std::size_t WG_STATE_WORDS = 18;
constexpr std::int16_t WG_ON_SCREEN_FROM = -4096, WG_HIT_POINTS = 0x0C00;
// A full spread takes 14 steps (14 * 64 = 896), so opening and closing last 14 calls each.
constexpr int SPREAD_STEP = 64, SPREAD_FULL = 896;
enum WingPhase : std::uint8_t { WAITING, OPENING, FIRING, CLOSING };

// Template D_00258720 and start words D_002586F0.
constexpr std::uint16_t wing_gunner_entity[14] = {0xA001, 0,      0,      0,      0,      0,     0x0880,
                                                  0x0880, 0x0800, 0x0800, 0x0C00, arcade_byte_pair(0, 0x10), 0, 0};
// Copied to the slot from +22: hit colour mask 0x0E, normal colour 0x11, wait period 0x10 with a
// first count of 0x40, and volley period 8. The first wait therefore starts from a larger count
// than the period used later.
constexpr std::uint16_t wing_gunner_state[WG_STATE_WORDS] = {
    0, arcade_byte_pair(0x0E, 0x11), 0, arcade_byte_pair(0x10, 0x40), arcade_byte_pair(8, 0), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// Muzzles (D_00258740) and the fan direction of each (ground_pointer_rows_fill_table).
constexpr CoordOffset wing_gunner_muzzles[6] = {{-1, -1152}, {0, 1152}, {-897, -960}, {-896, 960}, {-1793, -576},
                                                {-1792, 576}};
constexpr std::uint8_t ground_pointer_rows_fill_table[6] = {168, 88, 164, 92, 160, 96};

bool late_lines() { return g_scroll_line >= LATE_LINES_FROM; }

// Moves the wings and widens or narrows the hit box by the same amount, so shots can strike the
// wings where they are drawn. The two must change together.
void spread_by(int step) {
    slot_word_set(WG_SPREAD, static_cast<std::int16_t>(slot_word(WG_SPREAD)) + step);
    entity().hit_right = static_cast<std::int16_t>(entity().hit_right + step);
    entity().hit_left = static_cast<std::int16_t>(entity().hit_left + step);
}

// The phases cycle WAITING, OPENING, FIRING, CLOSING and back, one call at a time; the caller
// skips this while enemies are stopped, which freezes wings and timers alike.
void wing_gunner_phases() {
    switch (slot_byte(WG_PHASE)) {
    case CLOSING:
        spread_by(-SPREAD_STEP);
        if (static_cast<std::int16_t>(slot_word(WG_SPREAD)) > 0) return;
        slot_word_set(WG_SPREAD, 0);
        slot_byte_set(WG_PHASE, WAITING);
        // The closing call that reaches zero also counts as the first call of the wait.
        [[fallthrough]];
    case WAITING:
        if (countdown(WG_WAIT_COUNT, slot_byte(WG_WAIT))) slot_byte_set(WG_PHASE, OPENING);
        return;
    case FIRING: {
        // Set on the first firing call and not cleared afterwards, so the enemy can be worn down
        // from then on, even with its wings closed again.
        slot_byte_set(WG_ARMED, 1);
        if (!countdown(WG_VOLLEY_COUNT, slot_byte(WG_VOLLEY_PERIOD))) return;
        const bool late = late_lines();
        const std::size_t volleys = late ? WING_GUNNER_VOLLEYS_LATE : WING_GUNNER_VOLLEYS;
        // The count is the slot's own; one past the shorter sequence (a restored state or a
        // scroll line set back) closes the wings instead of calling past the table.
        if (slot_word(WG_VOLLEYS_FIRED) < volleys)
            call_packed(late ? D_00258770.data() : D_00258760.data(), 4 * slot_word(WG_VOLLEYS_FIRED));
        slot_word_set(WG_VOLLEYS_FIRED, slot_word(WG_VOLLEYS_FIRED) + 1);
        // Raised after the volley, so the volley just fired used the old value. From 1, the early
        // sequence gives 1, 4, 7 and the late one 1, 3, 5; wing_gunner_fire adds 4 to it.
        slot_word_set(WG_SPEED_BASE, slot_word(WG_SPEED_BASE) + (late ? 2 : 3));
        if (slot_word(WG_VOLLEYS_FIRED) >= volleys) slot_byte_set(WG_PHASE, CLOSING);
        return;
    }
    case OPENING:
        spread_by(SPREAD_STEP);
        if (static_cast<std::int16_t>(slot_word(WG_SPREAD)) < SPREAD_FULL) return;
        slot_word_set(WG_SPREAD, SPREAD_FULL);
        // Every opening restarts the sequence from its first volley at the lowest speed base.
        slot_word_set(WG_SPEED_BASE, 1);
        slot_word_set(WG_VOLLEYS_FIRED, 0);
        slot_byte_set(WG_PHASE, FIRING);
        return;
    default:
        return;
    }
}

void wing_gunner_draw() {
    const std::uint32_t at = pair_of(entity());
    const auto spread = static_cast<std::uint16_t>(slot_word(WG_SPREAD));
    reg_d4 = colour_byte(entity());
    reg_d2 = 0x187A;
    // The position is one packed long, so a borrow from the low half reaches the high half: x of
    // 0x0700 or more gives y - 0x0DFF, a smaller unsigned x gives y - 0x0E00. The colour in reg_d4
    // is set once and has to survive all three draws.
    reg_d1 = at - 0x0DFF0700u;
    reg_d3 = 0x0E38;
    sprite_draw_layer5_keep();
    const std::uint32_t first = at - 0x014004C0u;
    reg_d2 = 0x187B;
    // Both wings slide back along the long axis and outward along the short axis by the spread.
    // Each half is adjusted separately so that the spread causes no borrow between them. At full
    // spread the wings start from x - 0x0840 and x + 0x0800 before the common draw offset.
    reg_d1 = pair(static_cast<std::uint16_t>((first >> 16) - spread), static_cast<std::uint16_t>(first - spread)) -
             0x0DFF0500u;
    reg_d3 = 0x0E28;
    sprite_draw_layer5_keep();
    const auto h = static_cast<std::uint16_t>((at - 0x013FFB80u) >> 16);
    reg_d2 = 0x187C;
    reg_d1 = pair(static_cast<std::uint16_t>(h - spread), static_cast<std::uint16_t>(entity().x + 0x0480 + spread)) -
             0x0DFF0500u;
    reg_d3 = 0x0E28;
    sprite_draw_layer5_keep();
}

// ---- Hover gunner ----

constexpr std::size_t HG_ON_SCREEN = 23, HG_FLASH = 24, HG_NORMAL = 25, HG_PHASE = 26, HG_ANIM_PERIOD = 28;
constexpr std::size_t HG_ANIM_COUNT = 29, HG_BOB = 30, HG_BOB_ANGLE = 32, HG_TURRET = 35, HG_SHOT_PERIOD = 36;
constexpr std::size_t HG_SHOT_COUNT = 37, HG_BURST = 38, HG_SHOTS_LEFT = 39;
constexpr std::size_t HG_STATE_WORDS = 11;
constexpr std::int16_t HG_FIRES_ABOVE = 0x1400;
constexpr int HG_AIM_AHEAD = 0x03C0;

// Template D_002587E0 and start words D_002587C0.
constexpr std::uint16_t hover_gunner_entity[14] = {0xA201, 0,      0,      0,      0,      0,     0x0280,
                                                   0x0680, 0x0500, 0x0500, 0x00C0, arcade_byte_pair(0, 0x10), 0, 0};
constexpr std::uint16_t hover_gunner_state[HG_STATE_WORDS] = {0, arcade_byte_pair(0x0F, 0x10), 0, arcade_byte_pair(1, 1), 0, 0,
                                                              0, arcade_byte_pair(8, 0),       arcade_byte_pair(2, 2), 0, 0};

// Called after a shot. With a burst of 2, the count goes 2, 1, 0, and the shot fired at 0 refills
// it to 2 and replaces the normal shot countdown with the pause. A burst is thus three shots.
void hover_burst_end(unsigned pause) {
    if (slot_byte(HG_SHOTS_LEFT) != 0) {
        slot_byte_set(HG_SHOTS_LEFT, slot_byte(HG_SHOTS_LEFT) - 1);
        return;
    }
    slot_byte_set(HG_SHOTS_LEFT, slot_byte(HG_BURST));
    slot_byte_set(HG_SHOT_COUNT, pause);
}

void hover_shot() {
    if (g_stage != STAGE_5) {
        const std::uint8_t d = slot_byte(HG_TURRET);
        // Rounds the 64-step heading to the nearest of 32 muzzles: 5 gives entry 3, and 63 wraps
        // to entry 0.
        const std::uint32_t muzzle = pair_of(D_00258800[((d + 1u) >> 1) & 31]);
        const bool ivory = ivory_crown_active();
        // The two shots round the heading differently, to multiples of 4 and of 2: heading 5 fires
        // the fixed shot at 4 and the two-way shot at 6. Registers are reloaded for each, as the
        // first call may have changed them.
        for (const auto& [entry, d0, dir] :
             {std::tuple<Routine, std::uint32_t, unsigned>{bullet_fire_fixed, ivory ? 0x0002000Cu : 0x0004000Cu,
                                                           (d + 2u) & 0x3C},
              {bullet_fire_2way, ivory ? 0xFFFC000Du : 0xFFFE000Du, (d + 1u) & 0x3E}}) {
            reg_d0 = d0;
            reg_d1 = dir;
            reg_d2 = pair_of(entity());
            reg_d3 = muzzle;
            reg_d4 = 0;
            call_routine(entry);
        }
        // Higher rank shortens the pause: at rank 16 it is 6, or 12 with ivory.
        hover_burst_end((ivory ? 16 : 10) - (g_rank_1_16 >> 2));
        return;
    }
    reg_set_w(reg_d0, static_cast<std::uint16_t>(entity().y + HG_AIM_AHEAD));
    reg_set_w(reg_d1, static_cast<std::uint16_t>(entity().x));
    aim256_at_player();
    // With no aim there is no shot, and hover_burst_end is skipped, so the burst does not lose a
    // round.
    if (cond_flag != 0) return;
    const std::uint8_t g = reg_b(reg_d1);
    reg_d3 = pair_of(D_00258800[(g >> 3) & 31]);
    // Rounds the 256-step angle to the nearest multiple of 8; the mask drops the carry, so 0xFD
    // becomes 0.
    reg_d1 = static_cast<std::uint8_t>((g + 4) & 0xF8);
    reg_d0 = 0xFFFC0007;
    reg_d2 = pair_of(entity());
    reg_d4 = 0;
    bullet_fire256_double();
    hover_burst_end(10 - (g_rank_1_16 >> 1));
}

// Reads the entity's position, sprite offset, speed and direction, so it must run before
// enemy_remove. The explosion keeps the enemy's motion; the direction is multiplied by 4 to go
// from 64 to 256 steps, so 16 becomes 64.
void hover_gunner_explode() {
    reg_set_w(reg_d0, 2);
    explosion_spawn();
    auto& x = *reinterpret_cast<Explosion*>(reg_a0);
    x.y = entity().y;
    x.x = entity().x;
    arcade_long_set(x.start_offset, pair(entity().sprite_dy, entity().sprite_dx));
    x.draw_code = 12;
    x.debris_variant = 0;
    x.ground = 2;
    x.debris = 0;
    arcade_byte_write(&x, 27, arcade_byte_read(reg_a6, ENTITY_SPEED));
    arcade_byte_write(&x, 26, static_cast<std::uint8_t>(arcade_byte_read(reg_a6, ENTITY_DIRECTION) * 4));
}

}  // namespace

void wing_gunner_first() { enemy_set_entity_count(0); }

void wing_gunner_start() {
    init_from(wing_gunner_entity, wing_gunner_state, WG_STATE_WORDS);
    enemy_path_start();
}

void wing_gunner() {
    if (entity().y >= WG_ON_SCREEN_FROM) {
        // The flag lets the enemy enter from beyond the limit: it is removed for being past it
        // only after it has once been inside.
        slot_byte_set(WG_ON_SCREEN, 1);
    } else if (slot_byte(WG_ON_SCREEN) != 0) {
        enemy_remove();
        return;
    }
    enemy_path_step();
    if (enemy_move_end_requested != 0) return;
    const std::uint8_t hits = entity_flag_byte(&entity()) & HIT_BITS;
    if (hits != 0) {
        entity_flag_byte_set(&entity(), entity_flag_byte(&entity()) & static_cast<std::uint8_t>(~HIT_BITS));
        reg_d1 = hits;
        score_add_no_chain();
        // Toggles rather than sets, so hits on successive calls flicker between 0x11 and 0x1F; a
        // call without hits restores the normal colour.
        colour_byte_set(entity(), colour_byte(entity()) ^ slot_byte(WG_FLASH));
        if (slot_byte(WG_ARMED) == 0) {
            // Until the first firing phase each hit puts the hit points back to full, so damage
            // cannot build up. The hit still scores and flashes.
            entity().hp = WG_HIT_POINTS;
        } else if (entity().hp < 0) {
            reg_d0 = 0x72;
            reg_d1 = hits;
            score_add();
            sfx_explosion_air_medium();
            reg_a1 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(D_00258790.data()));
            reg_d2 = pair_of(entity());
            reg_d3 = 16;
            enemy_explode_by_table();
            enemy_remove();
            return;
        }
    } else {
        colour_byte_set(entity(), slot_byte(WG_NORMAL));
    }
    if (g_enemies_stopped == 0) wing_gunner_phases();
    wing_gunner_draw();
}

void wing_gunner_fire() {
    // The high half is the speed base plus 4, shared by the whole volley: 5 for a base of 1.
    const std::uint32_t d0 = (static_cast<std::uint32_t>(slot_word(WG_SPEED_BASE) + 4) << 16) | 5;
    for (const CoordOffset& muzzle : wing_gunner_muzzles) {
        // The aim point is the position plus the muzzle as one long; the bullet takes the muzzle
        // half by half.
        if (!aim_from(coord_pair_add(pair_of(entity()), coord_pair_offset(muzzle.y, muzzle.x)))) return;
        const std::uint8_t direction = reg_b(reg_d1);
        reg_d0 = d0;
        reg_d1 = direction;
        reg_d2 = pair_of(entity());
        reg_d3 = pair_of(muzzle);
        reg_d4 = 0;
        bullet_fire_fast();
    }
}

// An unaimed volley in fixed directions, mirrored about 128: the muzzle pairs fire at 128 plus or
// minus 40, 36 and 32. On stage 5 each muzzle makes five bullet calls instead of one.
void ground_pointer_rows_fill() {
    for (std::size_t m = 0; m < 6; ++m) {
        const auto set = [m] {
            reg_d1 = ground_pointer_rows_fill_table[m];
            reg_d2 = pair_of(entity());
            reg_d3 = pair_of(wing_gunner_muzzles[m]);
        };
        if (g_stage != STAGE_5) {
            set();
            reg_d0 = 0x0006000B;
            bullet_fire256_2way();
            continue;
        }
        // The high half climbs by 4 per call through -4, 0, 4, 8 and 12, wrapping past zero in
        // unsigned arithmetic, while the low half stays 0x000B.
        std::uint32_t d0 = 0xFFFC000B;
        for (const Routine entry : {bullet_fire256_fixed, bullet_fire256_2way, bullet_fire256_fixed,
                                    bullet_fire256_2way, bullet_fire256_fixed}) {
            set();
            reg_d0 = d0;
            call_routine(entry);
            d0 += 0x40000;
        }
    }
}

void hover_gunner_first() { enemy_set_entity_count(0); }

void hover_gunner_start() {
    init_from(hover_gunner_entity, hover_gunner_state, HG_STATE_WORDS);
    enemy_path_start();
    if (enemy_move_end_requested != 0) return;
    direction_to_target_player();
    // Starts the turret already facing the player. If no direction was found it keeps heading 0
    // from the start words.
    if (cond_flag == 0) slot_byte_set(HG_TURRET, reg_b(reg_d1));
    if (g_stage == STAGE_5) {
        // Stage 5 swaps the two colour values; their XOR, the hit colour, is still 0x1F.
        entity().flags = 0xA200;
        slot_byte_set(HG_FLASH, 0x10);
        slot_byte_set(HG_NORMAL, 0x0F);
    }
}

void hover_gunner() {
    // Takes back the last bob before the path step, so the path and the bounds check work on the
    // plain position and the bobs do not add up. On stage 5 the stored bob stays 0.
    entity().y = static_cast<std::int16_t>(entity().y - static_cast<std::int16_t>(slot_word(HG_BOB)));
    enemy_path_step();
    if (enemy_move_end_requested != 0) return;
    entity_check_bounds();
    if (cond_flag == 0) {
        slot_byte_set(HG_ON_SCREEN, 1);
    } else if (slot_byte(HG_ON_SCREEN) != 0) {
        enemy_remove();
        return;
    }
    if (g_stage != STAGE_5) {
        reg_set_w(reg_d0, 40);
        reg_set_w(reg_d1, slot_byte(HG_BOB_ANGLE));
        velocity_from_dir256();
        // The byte angle wraps after 128 calls, giving one full bob.
        slot_byte_set(HG_BOB_ANGLE, slot_byte(HG_BOB_ANGLE) + 2);
        slot_word_set(HG_BOB, reg_w(reg_d2));
        entity().y = static_cast<std::int16_t>(entity().y + static_cast<std::int16_t>(reg_w(reg_d2)));
    }
    const std::uint8_t hits = entity_flag_byte(&entity()) & HIT_BITS;
    if (hits != 0) {
        entity_flag_byte_set(&entity(), entity_flag_byte(&entity()) & static_cast<std::uint8_t>(~HIT_BITS));
        reg_d1 = hits;
        score_add_no_chain();
        colour_byte_set(entity(), slot_byte(HG_FLASH) ^ slot_byte(HG_NORMAL));
        if (entity().hp < 0) {
            reg_d0 = 0x31;
            reg_d1 = hits;
            score_add();
            hover_gunner_explode();
            sfx_explosion_ground_small();
            enemy_remove();
            return;
        }
    } else {
        colour_byte_set(entity(), slot_byte(HG_NORMAL));
    }
    if (entity().y > HG_FIRES_ABOVE) {
        // The turret turns only before the first shot of a burst, while the rounds left equal the
        // burst size. From then until the refill it holds its heading, so the later shots follow
        // the same line outside stage 5.
        if (slot_byte(HG_SHOTS_LEFT) == slot_byte(HG_BURST) &&
            aim_from(entity().y + HG_AIM_AHEAD, entity().x)) {
            reg_set_w(reg_d0, slot_byte(HG_TURRET));
            direction_turn_toward();
            slot_byte_set(HG_TURRET, reg_b(reg_d0));
        }
        // This countdown runs only above HG_FIRES_ABOVE, so below that height the burst is held,
        // not lost.
        if (countdown(HG_SHOT_COUNT, slot_byte(HG_SHOT_PERIOD))) hover_shot();
    }
    // Flips the byte offset between 0 and 4, the two links in D_0028C9D8.
    if (countdown(HG_ANIM_COUNT, slot_byte(HG_ANIM_PERIOD))) slot_word_set(HG_PHASE, (slot_word(HG_PHASE) + 4) & 7);
    // The link selects the animation set, and the heading, rounded as in hover_shot, selects the
    // sprite, so the drawn barrel matches the muzzle entry.
    reg_d2 = arcade_long_get(static_cast<const ArcadeLong*>(pc_arcade_address_decode(
        arcade_long_read(D_0028C9D8.data(), slot_word(HG_PHASE))))[((slot_byte(HG_TURRET) + 1u) >> 1) & 31]);
    reg_d1 = pair_of(entity()) - 0x09FF0600u;
    reg_d3 = 0x0A30;
    reg_d4 = colour_byte(entity());
    if (g_stage == STAGE_5) {
        sprite_draw_layer4_keep();
    } else {
        sprite_draw_layer5_keep();
    }
}
