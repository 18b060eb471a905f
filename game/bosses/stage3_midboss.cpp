/*
 * Runs a seven-entity mid-boss and the pods it launches. Each frame stage3_midboss_main calls the
 * current mode's routine, then steps the timer, pod launcher, panels and death sequence, and after
 * these the position history, hits and drawing. Entity 0 is the body, 1 and 2 are side units that
 * trail it through the history, and 3 to 6 only hold work words. Damage or the timer blows the
 * sides off, and next_mode picks the following attack from what is left. A cleared
 * g_enemy_signal_4 tells the pods that the fight is over.
 */
#include "game/bosses/stage3_midboss.hpp"

#include "game/bosses/midboss_explode.hpp"
#include "game/edition/edition.hpp"
#include "game/enemies/effects.hpp"
#include "game/enemies/enemies.hpp"
#include "game/enemies/enemy_utils.hpp"
#include "game/enemies/ground.hpp"
#include "game/menus/settings.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/motion.hpp"
#include "game/play/random.hpp"
#include "game/play/rank.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/routine_table.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/video/fade.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/runtime/video/sprite_entry.hpp"
#include "game/tables/neutral_colours.hpp"
#include "game/tables/table_checks.hpp"
#include "platform/host/arcade_address.hpp"

namespace {

constexpr std::uint16_t N(int v) { return static_cast<std::uint16_t>(v); }
constexpr std::size_t ENTITIES = 7, ENTITY_BYTES = sizeof(EnemyEntity);

// Slot state, byte offsets (state word k at 20 + 2k).
constexpr std::size_t BLAST_COUNT = 39, BLAST_RELOAD = 38, BLAST_PASSES = 40, BLAST_INDEX = 42, SIDE_ANIM = 50;
// Entity byte offsets (a word's low byte at the word's offset, its high byte after it). The body:
// its palette word and byte (low byte of word 14), the normal palette and flash mask (high and low
// byte of word 15).
constexpr std::size_t PALETTE_WORD = 28, PALETTE_BYTE = 28, NORMAL = 31, MASK = 30;
// A side unit: frame and gun palette bytes (high and low byte of word 13), their normal values
// (high bytes of words 14 and 15) and masks (low bytes).
constexpr std::size_t FRAME_PALETTE = 27, GUN_PALETTE = 26, FRAME_NORMAL = 29, FRAME_MASK = 28, GUN_NORMAL = 31,
                      GUN_MASK = 30;
// Side unit 1: word 6, the gun step countdown (high byte) and reload (low), shared by both guns.
constexpr std::size_t GUN_STEP = 12, GUN_COUNT = 13, GUN_RELOAD = 12;
// Entity 3: entry speed, panel state (word 4 high), panel step countdown and reload (word 5 high
// and low).
constexpr std::size_t ENTRY_SPEED = 6, PANEL_STATE = 9, PANEL_COUNT = 11, PANEL_RELOAD = 10;
// Entity 4: drift point, attack-a countdown (word 5 high), volleys left, first delay, the aims of
// units 1 and 2 (word 8 high and low).
constexpr std::size_t DRIFT_POINT = 6, A_COUNT = 11, A_VOLLEYS = 12, FIRST_DELAY = 14, AIM_1 = 17, AIM_2 = 16;
// Entity 5: attack-b countdown (word 5 high), volleys left, shot routine index, first countdown
// (word 8 high).
constexpr std::size_t B_COUNT = 11, B_VOLLEYS = 12, B_SHOT = 14, B_FIRST = 17;
// Entity 6: launcher state (word 3 high), launch countdown and reload (word 5 high and low), pods
// left and per batch (word 6 high and low), mode-5 fan countdown (word 7 high), launcher wait.
constexpr std::size_t LAUNCHER = 7, LAUNCH_COUNT = 11, LAUNCH_RELOAD = 10, PODS_LEFT = 13, PODS_PER_BATCH = 12,
                      FAN_COUNT = 15, LAUNCH_WAIT = 26;

// take_hits clears flag bits with 0xA3FF, the complement of HIT_BITS, and takes its credit from
// the same bits shifted down by 8; the three values have to change together.
constexpr std::uint16_t HIT_BITS = 0x5C00, TAKES_HITS = 0xA001, PRESENT = 0x8000;
constexpr std::uint8_t PANELS_STILL = 0, PANELS_OPENING = 1, PANELS_CLOSING = 2;
constexpr std::uint8_t POD_KIND = 19, CLOUD_KIND = 20;
constexpr std::int16_t START_Y = -4096, START_X = 0x1C00;
// One pair for the body's present position and one for each call of delay behind it.
constexpr std::size_t HISTORY_PAIRS = STAGE3_MIDBOSS_TRAIL + 1;


// Templates in the 14-word form: flag word, then entity words 3 to 15 (draw offset, sprite words,
// box extents, hit points, motion, palette word, word 15).
constexpr std::uint16_t SIDE_PALETTES = arcade_byte_pair(0x12, 0x13);      // gun, frame
// A hit flashes by exclusive-or, and each mask brings its normal palette to the same value: 0x13 ^
// 0x0C and 0x12 ^ 0x0D are both 0x1F.
constexpr std::uint16_t FRAME_NORMAL_MASK = arcade_byte_pair(0x0C, 0x13);  // flash mask, normal
constexpr std::uint16_t GUN_NORMAL_MASK = arcade_byte_pair(0x0D, 0x12);    // flash mask, normal
// Unit 2's long offset is -6145 against -6144 for unit 1 because offsets are added as one 32-bit
// number. Its short offset of -512 carries into the long half: 0x3000 + 0xFE00 = 0x12E00, and the
// carry turns -6145 into -6144, so both units draw at the same height.
constexpr std::array<std::uint16_t, 14 * ENTITIES> stage3_midboss_table{
    // The body: damage accumulator 0x7FFF; normal palette 0x12, flash mask 0x0D.
    PRESENT, 0x1001, 0, 0, 0, 0, 0x0C00, 0x0700, 0x0E00, 0x0E00, 0x7FFF, arcade_byte_pair(0, 8), 0, GUN_NORMAL_MASK,
    // The side units: palette bytes 0x12 (gun, low) and 0x13 (frame, high), then each one's flash
    // mask (low) and normal value (high).
    PRESENT, N(-6144), 512, 0, 0, 0, 0x0F00, 0x1B80, 0x0500, 0x0200, 16384, SIDE_PALETTES, FRAME_NORMAL_MASK,
    GUN_NORMAL_MASK,
    PRESENT, N(-6145), N(-512), 0, 0, 0, 0x0F00, 0x1B80, 0x0200, 0x0500, 16384, SIDE_PALETTES, FRAME_NORMAL_MASK,
    GUN_NORMAL_MASK,
    // Work: entry speed 384; first attack delay 128; attack b's first countdown 64 and interval
    // base 28; word 6 of the launcher, replaced when it starts.
    PRESENT, 384, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    PRESENT, 0, 0, 0, 0, 128, 0, 0, 0, 0, 0, 0, 0, 0,
    PRESENT, 0, 0, 0, 0, 0, arcade_byte_pair(28, 64), 0, 0, 0, 0, 0, 0, 0,
    PRESENT, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};
// The hit points take two words, high one first, because hit_points reads them back as a single
// 32-bit value.
constexpr std::array<std::uint16_t, 15> stage3_midboss_start_table_4{
    0, 0, 0, 0, 0, static_cast<std::uint16_t>(STAGE3_MIDBOSS_HIT_POINTS >> 16),
    static_cast<std::uint16_t>(STAGE3_MIDBOSS_HIT_POINTS), 0, arcade_byte_pair(8, 8), 2, 0, 1, STAGE3_MIDBOSS_TIMER, 0, 0};

// The pod: flag word, draw offset, sprite code, size word, box extents, hit points, motion,
// palette 10.
constexpr std::array<std::uint16_t, 14> stage3_midboss_pod_start_table{
    TAKES_HITS, N(-2048), N(-1024), 0, 0x01B8, 0x0820, 0x0400, 0x0400, 0x0400, 0x0400, 1024, 0, arcade_byte_pair(10, 0), 0};
// A pod flashes with a mask of 0x15, and 10 ^ 0x15 is 0x1F, the same flash palette as the body and
// units.
constexpr std::uint8_t POD_PALETTE = 10;
// Pod slot state (bytes): fire reload and countdown, speed-step reload and countdown,
// frame reload, countdown and index, zoom reload and countdown, zoom index (word).
constexpr std::size_t POD_FIRE_RELOAD = 28, POD_FIRE_COUNT = 29, POD_SPEED_RELOAD = 30, POD_SPEED_COUNT = 31,
                      POD_FRAME_RELOAD = 32, POD_FRAME_COUNT = 33, POD_FRAME = 34, POD_ZOOM_RELOAD = 36,
                      POD_ZOOM_COUNT = 37;

}  // namespace

// The sprite palettes loaded at the start (18 the body's, 19 the units', 10 the pods'): their
// colours are unknown to this program, so they are its neutral colours in the hues of those slots.
const std::array<std::uint16_t, 32> stage3_midboss_start_table = neutral_palette(18);
const std::array<std::uint16_t, 32> stage3_midboss_start_table_2 = neutral_palette(19);
const std::array<std::uint16_t, 32> stage3_midboss_start_table_3 = neutral_palette(10);

// The death flash: three whole palettes from white, sprite palette 30 (speed code 4), sprite
// palette 23 and background palette 0 (speed code 5), back to their targets (neutral colours in
// the hues of those palettes), linked at boot.
const std::array<std::array<ArcadeColor, 32>, 3> stage3_midboss_flash_targets{
    neutral_palette(30), neutral_palette(23), neutral_palette(0)};
// A count, then three records of seven words. The third word is the palette's byte offset, with 32
// two-byte colours to a palette: 30 * 64 = 1920 and 23 * 64 = 1472. The last word is the speed
// code.
constinit std::array<std::uint16_t, 1 + 3 * 7> stage3_midboss_flash_palettes = slot_placeholders_stamp(
    std::array<std::uint16_t, 1 + 3 * 7>{3, 0x7FFF, 0, 1920, 0, 0, 31, 4, 0x7FFF, 0, 1472, 0, 0, 31, 5,
                                         0x7FFF, 8, 0, 0, 0, 31, 5},
    {8, 14, 3});

namespace {

// Drops const because the pointer registers are not const; constant tables are passed through it,
// so what receives the pointer may only read.
std::uint8_t* as_bytes(const void* p) { return static_cast<std::uint8_t*>(const_cast<void*>(p)); }
EnemyEntity& at(std::uint8_t* p) { return *reinterpret_cast<EnemyEntity*>(p); }

// The kind's registers for one routine: the slot and the body, put back after the services that
// move them.
struct Kind {
    // Both pointers are copied from the registers when the object is made, so a routine has to
    // create its Kind before it calls a service that may move them. Its accessors then work from
    // the copies, whatever the registers hold.
    std::uint8_t* slot = reg_a5;
    std::uint8_t* e0 = reg_a6;
    std::uint8_t* e(std::size_t k) const { return e0 + k * ENTITY_BYTES; }
    EnemyEntity& body() const { return at(e0); }
    void back() const {
        reg_a5 = slot;
        reg_a6 = e0;
    }
    std::uint8_t sb(std::size_t o) const { return arcade_byte_read(slot, o); }
    void sb_set(std::size_t o, std::uint8_t v) const { arcade_byte_write(slot, o, v); }
    std::uint16_t sw(std::size_t o) const { return arcade_word_read(slot, o); }
    void sw_set(std::size_t o, std::uint16_t v) const { arcade_word_write(slot, o, v); }
    std::uint8_t eb(std::size_t k, std::size_t o) const { return arcade_byte_read(e(k), o); }
    void eb_set(std::size_t k, std::size_t o, std::uint8_t v) const { arcade_byte_write(e(k), o, v); }
    std::uint16_t ew(std::size_t k, std::size_t o) const { return arcade_word_read(e(k), o); }
    void ew_set(std::size_t k, std::size_t o, std::uint16_t v) const { arcade_word_write(e(k), o, v); }
    bool blown(std::size_t unit) const { return eb(unit, S3MB_BLOWN_OFF) != 0; }
    bool any_blown() const { return blown(1) || blown(2); }
    bool both_blown() const { return blown(1) && blown(2); }
};

// The reload is copied only when the countdown is due, so a changed reload byte takes effect from
// the next due step and not in the middle of a count.
bool due_reload(std::uint8_t* record, std::size_t count, std::size_t reload) {
    if (!countdown_byte_due(record, count)) return false;
    arcade_byte_write(record, count, arcade_byte_read(record, reload));
    return true;
}
// A countdown word decremented first: true on reaching 0.
bool down_first(std::uint8_t* record, std::size_t offset) {
    // A word already at 0 wraps to 0xFFFF and would need 65536 calls, so the counter has to be set
    // before it is used.
    const auto v = static_cast<std::uint16_t>(arcade_word_read(record, offset) - 1);
    arcade_word_write(record, offset, v);
    return v == 0;
}
// Counts exactly the number stored: 16 is due on the 16th call. A byte of 0 wraps to 255 and takes
// 256.
bool down_first_byte(std::uint8_t* record, std::size_t offset) {
    const auto v = static_cast<std::uint8_t>(arcade_byte_read(record, offset) - 1);
    arcade_byte_write(record, offset, v);
    return v == 0;
}

// Both halves are cut to 16 bits before they are joined; otherwise a negative x would spread its
// sign bits over y.
std::uint32_t pair(int y, int x) {
    return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) | static_cast<std::uint16_t>(x);
}
std::uint32_t position_of(const EnemyEntity& e) { return pair(e.y, e.x); }
std::uint32_t draw_offset_of(const EnemyEntity& e) { return pair(e.sprite_dy, e.sprite_dx); }
// The speed goes in the high half and the type in the low one: type 4 at speed -4 is 0xFFFC0004.
std::uint32_t type_speed(std::uint16_t type, int speed) {
    return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(speed)) << 16) | type;
}
bool ivory_crown() {
#if EMBER_EDITION
    return false;
#else
    return ivory_crown_active();
#endif
}

// Read as signed, since destruction is recognised by a value below 0.
std::int32_t hit_points(const Kind& k) { return static_cast<std::int32_t>(arcade_long_read(k.slot, S3MB_HIT_POINTS)); }

// ---- Shared steps ----

void blow_off(const Kind& k, std::size_t unit) {
    // The blown flag takes the unit out of drawing, aiming loops and the mode choice, while the
    // flag word without the hit bits stops it from taking more damage. The registers are not put
    // back here; callers go on through k's own copies.
    k.eb_set(unit, S3MB_BLOWN_OFF, 1);
    at(k.e(unit)).flags = PRESENT;
    reg_a1 = as_bytes(D_00263470.data());
    reg_d2 = position_of(at(k.e(unit)));
    midboss_explode_by_table();
    sfx_explosion_ground_large();
}
// Units that were shot off earlier are passed over, so none explodes twice.
void blow_off_sides(const Kind& k) {
    for (const std::size_t unit : {1u, 2u})
        if (!k.blown(unit)) blow_off(k, unit);
}

// Clears the step first so that the new mode runs its setup. A timer at 0 overrides everything and
// sends the boss away. With a side unit left the cycle 0 to 3 gives modes 1 to 4: cycle 3 picks
// mode 4 and wraps to 0. With both gone, the body's fan mode takes over, and from there mode 2
// would follow.
void next_mode(const Kind& k) {
    k.sb_set(S3MB_STEP, 0);
    if (k.sw(S3MB_TIMER) == 0) {
        k.sw_set(S3MB_MODE, STAGE3_MIDBOSS_LEAVE);
        g_enemy_signal_4 = 0;
    } else if (k.both_blown()) {
        k.sw_set(S3MB_MODE, k.sw(S3MB_MODE) == STAGE3_MIDBOSS_BODY_FANS ? 2 : STAGE3_MIDBOSS_BODY_FANS);
    } else {
        const std::uint16_t cycle = k.sw(S3MB_CYCLE);
        k.sw_set(S3MB_MODE, static_cast<std::uint16_t>(cycle + 1));
        k.sw_set(S3MB_CYCLE, static_cast<std::uint16_t>((cycle + 1) & 3));
    }
}

// Points reg_a6 at the body first, because an earlier service may have left it on another entity.
void move_body(const Kind& k) {
    reg_a6 = k.e0;
    entity_velocity();
    k.back();
}

// Steers the body around four fixed points, turning toward the current one a little on each call
// and moving at the speed it already has. A dying body stops steering.
void drift(const Kind& k) {
    EnemyEntity& b = k.body();
    if (k.sb(S3MB_DYING) != 0) {
        // One word write sets both motion bytes: direction 32 in the low byte and speed 4 in the
        // high one.
        arcade_word_write(k.e0, ENTITY_DIRECTION, arcade_byte_pair(32, 4));
        move_body(k);
        return;
    }
    // The point index moves in steps of 4 to match its table offsets, so 0, 4, 8 and 12 are the
    // four points.
    const Stage3MidbossPoint& p = stage3_midboss2_state_routines_0[(k.ew(4, DRIFT_POINT) / 4) & 3];
    reg_set_w(reg_d0, static_cast<std::uint16_t>(b.y));
    reg_set_w(reg_d1, static_cast<std::uint16_t>(b.x));
    reg_set_w(reg_d2, static_cast<std::uint16_t>(p.y));
    reg_set_w(reg_d3, static_cast<std::uint16_t>(p.x));
    direction_between();
    // The wanted direction comes back in reg_d1 and is kept aside while reg_d0 is loaded with the
    // current direction.
    const std::uint16_t toward = reg_w(reg_d1);
    reg_set_w(reg_d0, arcade_byte_read(k.e0, ENTITY_DIRECTION));
    reg_set_w(reg_d1, toward);
    direction_turn_toward();
    arcade_byte_write(k.e0, ENTITY_DIRECTION, reg_b(reg_d0));
    move_body(k);
    // The point is loaded again for the distance service, since turning and moving have used the
    // registers in between.
    reg_set_w(reg_d2, static_cast<std::uint16_t>(p.y));
    reg_set_w(reg_d3, static_cast<std::uint16_t>(p.x));
    reg_a6 = k.e0;
    entity_distance_to();
    k.back();
    // Within 256 of the point the next one is chosen: 12 + 4 = 16, which the mask turns back into
    // 0. The test follows the move, so it uses the new position.
    if (reg_w(reg_d0) <= 256) k.ew_set(4, DRIFT_POINT, static_cast<std::uint16_t>((k.ew(4, DRIFT_POINT) + 4) & 0xF));
}

// Both units get the same frame, blown off or not, and that is why the gun steps need to read only
// unit 1.
void gun_frames_set(const Kind& k, std::uint16_t frame) {
    k.ew_set(1, S3MB_GUN_FRAME, frame);
    k.ew_set(2, S3MB_GUN_FRAME, frame);
}
// true once the guns are out.
bool guns_extend(const Kind& k) {
    if (!due_reload(k.e(1), GUN_COUNT, GUN_RELOAD)) return false;
    const auto frame = static_cast<std::uint16_t>(k.ew(1, S3MB_GUN_FRAME) + 4);
    // Seven due steps of 4 take the guns from 0 to 28. The last is written as a fixed 28, so the
    // frame cannot pass the eight entries of the gun tables.
    if (frame > 27) {
        gun_frames_set(k, 28);
        return true;
    }
    gun_frames_set(k, frame);
    return false;
}
// true once the guns are in.
bool guns_retract(const Kind& k) {
    if (!due_reload(k.e(1), GUN_COUNT, GUN_RELOAD)) return false;
    const auto frame = static_cast<std::int16_t>(k.ew(1, S3MB_GUN_FRAME) - 4);
    // A result of 4 or less goes straight to 0, so from 28 the guns are in on the sixth due step.
    // Guns that are already in give -4 and report true on the first due step, so the leave mode is
    // not held up by them.
    if (frame <= 4) {
        gun_frames_set(k, 0);
        return true;
    }
    gun_frames_set(k, static_cast<std::uint16_t>(frame));
    return false;
}
// Step 3 is the retraction. The 32 delays only its first step; after that the reload byte, zeroed
// at the start of the attack, sets the pace.
void volleys_ended(const Kind& k) {
    k.sb_set(S3MB_STEP, 3);
    k.eb_set(1, GUN_COUNT, 32);
}

// The aim from a unit's draw position (its position + draw offset, one 32-bit sum) at the target
// player: 32 with nobody in play.
std::uint8_t unit_aim(const Kind& k, std::size_t unit) {
    const EnemyEntity& u = at(k.e(unit));
    const CoordPair from = coord_pair_add(position_of(u), draw_offset_of(u));
    reg_set_w(reg_d0, coord_pair_y(from));
    reg_set_w(reg_d1, coord_pair_x(from));
    aim_at_player();
    // cond_flag is set when no player is in play, and reg_d1 is then not used.
    const std::uint8_t aim = cond_flag == 0 ? reg_b(reg_d1) : 32;
    k.back();
    return aim;
}

// Called once, when the guns are out, and the stored aims serve all volleys of attack a. The fans
// therefore keep their direction while the player moves.
void stage3_midboss_side_muzzle_get(const Kind& k) {
    k.eb_set(4, AIM_1, unit_aim(k, 1));
    k.eb_set(4, AIM_2, unit_aim(k, 2));
}

void stage3_midboss_fan7(const Kind& k, std::size_t unit, std::uint8_t aim) {
    const EnemyEntity& u = at(k.e(unit));
    // Seven bullets, 4 of 64 directions apart, centred on the aim. With aim 5 the first is 5 - 12
    // = -7, a byte of 249, and 249 & 63 = 57 picks the muzzle offset. The registers are loaded
    // again for each bullet.
    for (int i = -12; i <= 12; i += 4) {
        const auto d = static_cast<std::uint8_t>(aim + i);
        const CoordOffset& o = g_direction64_offsets_2CC[d & 63];
        reg_d0 = type_speed(4, -4);
        reg_d1 = d;
        reg_d2 = position_of(u);
        reg_d3 = pair(o.y, o.x) + draw_offset_of(u);
        reg_d4 = 0;
        bullet_fire();
        k.back();
    }
}

// ---- Main-routine steps ----

void timer_step(const Kind& k) {
    // While the sides are on, the timer counts down to STAGE3_MIDBOSS_SIDES_TIMER and stops there
    // for the call that blows them off. Afterwards it runs on to 0, which forces the leave mode.
    // If damage removed the sides earlier, it simply continues from where it was. Dying freezes
    // it.
    const std::uint16_t timer = k.sw(S3MB_TIMER);
    if (k.sb(S3MB_DYING) != 0 || timer == 0) return;
    if (k.sb(S3MB_SIDES_GONE) == 0) {
        if (timer <= STAGE3_MIDBOSS_SIDES_TIMER) {
            blow_off_sides(k);
            k.sb_set(S3MB_SIDES_GONE, 1);
        } else {
            k.sw_set(S3MB_TIMER, static_cast<std::uint16_t>(timer - 1));
        }
        return;
    }
    k.sw_set(S3MB_TIMER, static_cast<std::uint16_t>(timer - 1));
    if (timer - 1 != 0) return;
    k.sw_set(S3MB_MODE, STAGE3_MIDBOSS_LEAVE);
    k.sb_set(S3MB_STEP, 0);
    g_enemy_signal_4 = 0;
}

void panels_step(const Kind& k) {
    const std::uint8_t state = k.eb(3, PANEL_STATE);
    if (state == PANELS_STILL) return;
    // With both units gone the panels stop where they are instead of closing, so a close ordered
    // by the launcher leaves them open for the body's fans.
    if (state == PANELS_CLOSING && k.both_blown()) {
        k.eb_set(3, PANEL_STATE, PANELS_STILL);
        return;
    }
    if (!due_reload(k.e(3), PANEL_COUNT, PANEL_RELOAD)) return;
    // Read as signed so that the closing branch can compare a frame below 4. Opening ends at 28
    // and closing at 0, in the same way as the guns, and both return the state to still.
    const auto frame = static_cast<std::int16_t>(k.ew(0, S3MB_PANEL_FRAME));
    if (state == PANELS_OPENING) {
        if (frame + 4 > 27) {
            k.ew_set(0, S3MB_PANEL_FRAME, 28);
            k.eb_set(3, PANEL_STATE, PANELS_STILL);
        } else {
            k.ew_set(0, S3MB_PANEL_FRAME, static_cast<std::uint16_t>(frame + 4));
        }
        return;
    }
    // A frame of 8 already goes to 0 here, since 8 - 4 is not above 4.
    if (frame - 4 <= 4) {
        k.ew_set(0, S3MB_PANEL_FRAME, 0);
        k.eb_set(3, PANEL_STATE, PANELS_STILL);
    } else {
        k.ew_set(0, S3MB_PANEL_FRAME, static_cast<std::uint16_t>(frame - 4));
    }
}

// The pod launcher: wait for the panels, open them, launch a batch, pause, close them and wait
// again. It runs beside the attack modes, and its panel state is carried out by panels_step later
// in the same frame.
void stage3_midboss_sides_update(const Kind& k) {
    std::uint8_t* const w = k.e(6);
    std::uint8_t state = arcade_byte_read(w, LAUNCHER);
    // The first call sets the counters and also changes the local state, so that state 1 is
    // already handled in this call.
    if (state == 0) {
        state = 1;
        arcade_byte_write(w, LAUNCHER, 1);
        arcade_byte_write(w, LAUNCH_COUNT, 16);
        arcade_byte_write(w, LAUNCH_RELOAD, 16);
        arcade_byte_write(w, PODS_LEFT, 5);
        arcade_byte_write(w, PODS_PER_BATCH, 5);
        arcade_word_write(w, LAUNCH_WAIT, 96);
    }
    const bool timing = k.sw(S3MB_TIMER) != 0;
    const bool panels_moving = k.eb(3, PANEL_STATE) != PANELS_STILL;
    switch (state) {
    case 1:
        // The wait of 96 runs only while the timer is above 0 and the panels stand still, so a
        // closing movement is not counted as waiting time.
        if (!timing || panels_moving) return;
        if (!down_first(w, LAUNCH_WAIT)) return;
        k.eb_set(3, PANEL_STATE, PANELS_OPENING);
        arcade_byte_write(w, LAUNCHER, 2);
        return;
    case 2: {
        // Opening panels hold the launch back, and a dying boss or a finished timer stops it in
        // the middle of a batch.
        if (!timing || panels_moving || k.sb(S3MB_DYING) != 0) return;
        if (!due_reload(w, LAUNCH_COUNT, LAUNCH_RELOAD)) return;
        reg_a6 = k.e0;
        direction256_to_target_player();
        // The aim is on the 256-step circle; with no target it is 128. It is saved before
        // rng_next, whose result is added to it with byte wrap.
        const std::uint8_t aim = cond_flag == 0 ? reg_b(reg_d1) : 128;
        k.back();
        rng_next();
        const auto direction = static_cast<std::uint8_t>(aim + reg_b(reg_d0));
        const EnemyEntity& b = k.body();
        reg_set_w(reg_d0, POD_KIND);
        spawn_request_add();
        // Bytes 22, 24, 26 and 27 of the request are the position, direction and speed that
        // stage3_midboss_pod_start reads back; the two places have to agree.
        arcade_word_write(reg_a0, 22, static_cast<std::uint16_t>(b.y - 2048));
        arcade_word_write(reg_a0, 24, static_cast<std::uint16_t>(b.x));
        arcade_byte_write(reg_a0, 26, direction);
        arcade_byte_write(reg_a0, 27, 0);
        k.back();
        if (!down_first_byte(w, PODS_LEFT)) return;
        arcade_byte_write(w, LAUNCHER, 3);
        arcade_word_write(w, LAUNCH_WAIT, 63);
        return;
    }
    case 3:
        // Does not look at the timer, so panels opened for a batch are closed even after the time
        // has run out.
        if (!down_first(w, LAUNCH_WAIT)) return;
        k.eb_set(3, PANEL_STATE, PANELS_CLOSING);
        arcade_word_write(w, LAUNCH_WAIT, 96);
        arcade_byte_write(w, LAUNCHER, 1);
        // The next batch is 10 pods once a side unit is lost and 5 while both are on.
        arcade_byte_write(w, PODS_LEFT, k.any_blown() ? 10 : arcade_byte_read(w, PODS_PER_BATCH));
        return;
    default:
        return;
    }
}

void dying_step(const Kind& k) {
    if (k.sb(S3MB_DYING) == 0) return;
    EnemyEntity& b = k.body();
    switch (k.sb(S3MB_DYING_STATE)) {
    case 0: {
        if (!due_reload(k.slot, BLAST_COUNT, BLAST_RELOAD)) return;
        sfx_explosion_air_medium();
        const std::uint16_t index = k.sw(BLAST_INDEX);
        // The index counts bytes, 12 to a row of six words: index 36 is row 3 and starts at word
        // 18. The row holds delay, kind, one byte setting and the offset's two halves.
        const std::uint16_t* row = stage3_midboss_dying_table.data() + (index / 12u) % 6u * 6u;
        reg_set_w(reg_d0, row[1]);
        explosion_spawn();
        auto& x = *reinterpret_cast<Explosion*>(reg_a0);
        x.delay = row[0];
        arcade_byte_write(&x, 29, static_cast<std::uint8_t>(row[2]));
        arcade_long_write(&x, offsetof(Explosion, start_offset), pair(static_cast<std::int16_t>(row[3]), static_cast<std::int16_t>(row[4])));
        x.y = b.y;
        x.x = b.x;
        x.draw_code = MIDBOSS_EXPLOSION_PRIORITY;
        x.debris = 0;
        x.debris_variant = 0;
        // The explosion takes over the body's speed and direction so that it drifts along with the
        // wreck. Directions go from 64 to 256 steps: 32 * 4 = 128.
        arcade_byte_write(&x, 27, arcade_byte_read(k.e0, ENTITY_SPEED));
        arcade_byte_write(&x, 26, static_cast<std::uint8_t>(arcade_byte_read(k.e0, ENTITY_DIRECTION) * 4));
        // Six rows make a pass, index 0 to 60. After the last one the index returns to 0 and a
        // pass is counted off.
        if (index < 60) {
            k.sw_set(BLAST_INDEX, static_cast<std::uint16_t>(index + 12));
            return;
        }
        k.sw_set(BLAST_INDEX, 0);
        if (!down_first(k.slot, BLAST_PASSES)) return;
        k.sb_set(S3MB_DYING_STATE, 1);
        // The blast countdown is reused as a plain delay of 16 calls before the final explosion.
        k.sb_set(BLAST_COUNT, 16);
        return;
    }
    case 1: {
        if (!down_first_byte(k.slot, BLAST_COUNT)) return;
        // Clearing the visible word makes the main routine skip the drawing, so the sprites vanish
        // in the frame in which the flash and the large explosion begin.
        k.sw_set(S3MB_VISIBLE, 0);
        reg_a0 = as_bytes(stage3_midboss_flash_palettes.data());
        fade_in_and_release();
        k.back();
        const std::uint32_t at_body = position_of(b);
        reg_a1 = as_bytes(stage3_midboss_dying_table_2.data());
        reg_d2 = at_body;
        midboss_explode_by_table();
        for (const bool second : {false, true}) {
            rng_next();
            // Doubling gives an even direction on the 256-step circle. Each burst draws its own
            // number, so the two are not exact opposites.
            const auto r = static_cast<std::uint8_t>(2 * reg_b(reg_d0));
            reg_set_w(reg_d0, 0);
            reg_d1 = static_cast<std::uint8_t>(second ? r - 64 : r + 64);
            // Subtracting 0x07FFF800 equals adding 0xF8000800: long -0x800, short +0x800. The
            // other constant moves the short half by -0x800, and when that half carries, the long
            // half by 0x1FF + 1 = 0x200.
            reg_d2 = second ? at_body + 0x01FFF800u : at_body - 0x07FFF800u;
            reg_set_w(reg_d3, 12);
            explosion_burst_small();
        }
        k.back();
        sfx_explosion_extra_1();
        k.sb_set(BLAST_COUNT, 16);
        k.sb_set(S3MB_DYING_STATE, 2);
        return;
    }
    default:
        if (!down_first_byte(k.slot, BLAST_COUNT)) return;
        scroll_line_release();
        k.back();
        g_enemy_signal_e = 0;
        // The main routine tests this word right after dying_step, so the slot is removed in the
        // same frame.
        k.sw_set(S3MB_REMOVAL, 1);
        return;
    }
}

// The position history and the units placed from it.
void history_step(const Kind& k) {
    auto* h = reinterpret_cast<std::uint8_t*>(g_spare_entities);
    const std::int16_t step = g_side_scroll_step;
    // Copies from the oldest pair down to the newest; the other order would overwrite each pair
    // before it was moved on. Each stored short coordinate also loses the side-scroll step, so old
    // positions shift along with the screen.
    for (std::size_t p = HISTORY_PAIRS - 1; p-- > 0;) {
        arcade_word_write(h, 4 * (p + 1), arcade_word_read(h, 4 * p));
        arcade_word_write(h, 4 * (p + 1) + 2, static_cast<std::uint16_t>(arcade_word_read(h, 4 * p + 2) - step));
    }
    const EnemyEntity& b = k.body();
    arcade_word_write(h, 0, static_cast<std::uint16_t>(b.y));
    arcade_word_write(h, 2, static_cast<std::uint16_t>(b.x - step));
    const auto y = static_cast<std::int16_t>(arcade_word_read(h, 4 * STAGE3_MIDBOSS_TRAIL));
    const std::uint16_t x = arcade_word_read(h, 4 * STAGE3_MIDBOSS_TRAIL + 2);
    at(k.e(1)).y = y;
    // The units stand 0x1000 to either side of the delayed point, both at its long coordinate.
    at(k.e(1)).x = static_cast<std::int16_t>(x - 0x1000);
    at(k.e(2)).y = y;
    at(k.e(2)).x = static_cast<std::int16_t>(x + 0x1000);
}

std::uint32_t take_hits(std::uint8_t* entity) {
    EnemyEntity& e = at(entity);
    // For flags 0xA401 the credit is 0xA4 & 0x5C = 4, and clearing the hit bits leaves 0xA001.
    // Without the clear the same hit would be counted again on the next frame.
    const std::uint32_t credit = (e.flags >> 8) & 0x5C;
    e.flags = static_cast<std::uint16_t>(e.flags & 0xA3FF);
    // reg_a6 is left on the hit entity for the score service, so callers restore it with k.back().
    reg_a6 = entity;
    reg_d1 = credit;
    score_add_no_chain();
    return credit;
}

// Starts the death sequence once: it pays the score, cancels bullets, takes the hit bits off the
// body and sets the dying flag that dying_step waits for. Clearing g_enemy_signal_4 reaches the
// pods on their own next run.
void destroyed(const Kind& k, std::uint32_t credit) {
    reg_d0 = 0x712;
    reg_d1 = credit;
    score_add();
    vibration_start_pad1(180, 120);
    vibration_start_pad2(180, 120);
    // The credit is loaded again because the calls before it may have changed reg_d1.
    reg_d1 = credit;
    bullet_cancel_with_flags_plain();
    k.back();
    k.body().flags = PRESENT;
    g_enemy_signal_4 = 0;
    k.sb_set(S3MB_DYING, 1);
    k.eb_set(0, PALETTE_BYTE, k.eb(0, NORMAL));
}

// The body's hp field only collects damage. It is put back to 0x7FFF after each hit frame, and the
// real hit points are the 32-bit value in the slot.
void body_hits(const Kind& k) {
    EnemyEntity& b = k.body();
    if ((b.flags & HIT_BITS) == 0) {
        k.eb_set(0, PALETTE_BYTE, k.eb(0, NORMAL));
        return;
    }
    const std::uint32_t credit = take_hits(k.e0);
    k.back();
    // With hp at 0x7FEB the damage is 0x7FFF - 0x7FEB = 20.
    const auto damage = static_cast<std::uint16_t>(0x7FFF - b.hp);
    // Each hit frame toggles the palette, so steady fire blinks between 0x12 and 0x1F; a frame
    // without a hit restores the normal one.
    k.eb_set(0, PALETTE_BYTE, static_cast<std::uint8_t>(k.eb(0, PALETTE_BYTE) ^ k.eb(0, MASK)));
    // With the timer at 0 the damage is dropped, though the flash still shows and the collector is
    // still reset.
    if (k.sw(S3MB_TIMER) != 0)
        arcade_long_write(k.slot, S3MB_HIT_POINTS, static_cast<std::uint32_t>(hit_points(k) - damage));
    b.hp = 0x7FFF;
    if (k.sb(S3MB_SIDES_GONE) == 0) {
        // The hit that crosses the threshold only blows the sides off. Even if it took the hit
        // points below 0, destruction needs a further hit.
        if (hit_points(k) > STAGE3_MIDBOSS_SIDES_HIT_POINTS) return;
        blow_off_sides(k);
        k.sb_set(S3MB_SIDES_GONE, 1);
        return;
    }
    // Exactly 0 hit points still survive.
    if (hit_points(k) < 0) destroyed(k, credit);
}

void unit_palettes_normal(const Kind& k, std::size_t unit) {
    k.eb_set(unit, FRAME_PALETTE, k.eb(unit, FRAME_NORMAL));
    k.eb_set(unit, GUN_PALETTE, k.eb(unit, GUN_NORMAL));
}

// A unit's own hp field is its real counter. Losing one this way does not set the sides-gone flag,
// so the threshold and timer rules stay in force for the unit that remains.
void unit_hits(const Kind& k, std::size_t unit) {
    EnemyEntity& u = at(k.e(unit));
    if ((u.flags & HIT_BITS) == 0) {
        unit_palettes_normal(k, unit);
        return;
    }
    const std::uint32_t credit = take_hits(k.e(unit));
    k.back();
    k.eb_set(unit, FRAME_PALETTE, static_cast<std::uint8_t>(k.eb(unit, FRAME_PALETTE) ^ k.eb(unit, FRAME_MASK)));
    k.eb_set(unit, GUN_PALETTE, static_cast<std::uint8_t>(k.eb(unit, GUN_PALETTE) ^ k.eb(unit, GUN_MASK)));
    if (u.hp >= 0) return;
    reg_d0 = 0x173;
    reg_d1 = credit;
    score_add();
    k.back();
    if (!k.blown(unit)) blow_off(k, unit);
    // The flash was applied before the hp test, so the palettes are set back to normal on the call
    // that blows the unit off.
    unit_palettes_normal(k, unit);
}

void draw_sprite(std::uint32_t where, std::uint16_t code, std::uint16_t size, std::uint16_t attribute) {
    reg_d1 = where;
    reg_d2 = code;
    reg_d3 = size;
    reg_d4 = attribute;
    sprite_draw_layer4();
}

// Draws the body and fits its box to the panels: frame / 4 gives 0 to 7, which picks both the
// sprite and the width used on either side. It runs from the drawing part, so a hidden body keeps
// its last box.
void stage3_midboss_hit_box_set(const Kind& k) {
    EnemyEntity& b = k.body();
    const std::size_t index = (k.ew(0, S3MB_PANEL_FRAME) / 4) & 7;
    b.hit_right = stage3_midboss_hit_box_set_table_2[index];
    b.hit_left = stage3_midboss_hit_box_set_table_2[index];
    draw_sprite(position_of(b) - 0x0DFF0F00u, stage3_midboss_hit_box_set_table[index], 0x0E78, b.colour);
}

void side_draw(const Kind& k, std::size_t unit) {
    if (k.blown(unit)) return;
    const EnemyEntity& u = at(k.e(unit));
    // The unit's own sprite runs on the shared animation counter, while the gun sprite follows the
    // extension frame of 0 to 28.
    const std::size_t frame = (k.sw(SIDE_ANIM) / 4) & 7, gun = (k.ew(unit, S3MB_GUN_FRAME) / 4) & 7;
    const bool first = unit == 1;
    draw_sprite(position_of(u) - 0x0FFF0700u,
                (first ? stage3_midboss_side1_draw_table : stage3_midboss_side2_draw_table)[frame], 0x1038,
                k.eb(unit, FRAME_PALETTE));
    draw_sprite(position_of(u) - (first ? 0x21FF0500u : 0x21FF0900u),
                (first ? stage3_midboss_side1_draw_table_2 : stage3_midboss_side2_draw_table_2)[gun], 0x0E38,
                k.eb(unit, GUN_PALETTE));
}

}  // namespace

// ---- Modes ----

void stage3_midboss_mode_00() {
    // The entry: the body moves by its speed until it is past 15360, then loses 9 per call. From
    // -4096 at 384 the 51st call reaches 15488 and slows down first, and 43 reductions take 384 to
    // -3, so it ends on the 93rd call.
    const Kind k;
    if (k.sb(S3MB_STEP) != 0) return;
    EnemyEntity& b = k.body();
    const auto speed = static_cast<std::int16_t>(k.ew(3, ENTRY_SPEED));
    b.y = static_cast<std::int16_t>(b.y + speed);
    if (b.y <= 15360) return;
    const auto slower = static_cast<std::int16_t>(speed - 9);
    k.ew_set(3, ENTRY_SPEED, static_cast<std::uint16_t>(slower));
    if (slower > 0) return;
    reg_set_w(reg_d0, CLOUD_KIND);
    spawn_request_add();
    k.back();
    next_mode(k);
    // Hits are accepted only from here on; the template starts the body and units with the present
    // bit alone.
    b.flags = TAKES_HITS;
    at(k.e(1)).flags = TAKES_HITS;
    at(k.e(2)).flags = TAKES_HITS;
}

void stage3_midboss_mode_attack_a() {
    const Kind k;
    if (k.sb(S3MB_STEP) == 0) {
        // A lost side unit raises the attack from 6 volleys to 32. Zeroing the gun word clears
        // both its countdown and its reload.
        k.ew_set(4, A_VOLLEYS, k.any_blown() ? 32 : 6);
        k.eb_set(4, A_COUNT, 16);
        k.ew_set(1, GUN_STEP, 0);
        k.sb_set(S3MB_STEP, 1);
    }
    // Tested on each call, so the attack is dropped as soon as the second unit goes, whatever step
    // it is in.
    if (k.both_blown()) {
        next_mode(k);
        return;
    }
    drift(k);
    switch (k.sb(S3MB_STEP)) {
    case 1: {
        // The delay of 128 comes from the template and is not set again, so only the first run of
        // this attack waits; later ones extend the guns at once.
        const std::uint16_t delay = k.ew(4, FIRST_DELAY);
        if (delay != 0) {
            k.ew_set(4, FIRST_DELAY, static_cast<std::uint16_t>(delay - 1));
            return;
        }
        if (!guns_extend(k)) return;
        k.sb_set(S3MB_STEP, 2);
        stage3_midboss_side_muzzle_get(k);
        return;
    }
    case 2: {
        if (!countdown_byte_due(k.e(4), A_COUNT)) return;
        // A higher rank shortens the interval: at rank 10 it is 32 - 10 = 22, or 38 with the
        // longer base of 48.
        k.eb_set(4, A_COUNT, static_cast<std::uint8_t>((ivory_crown() ? 48 : 32) - g_rank_1_16));
        if (!k.blown(1)) stage3_midboss_fan7(k, 1, k.eb(4, AIM_1));
        if (!k.blown(2)) stage3_midboss_fan7(k, 2, k.eb(4, AIM_2));
        const auto left = static_cast<std::uint16_t>(k.ew(4, A_VOLLEYS) - 1);
        k.ew_set(4, A_VOLLEYS, left);
        if (left == 0) volleys_ended(k);
        return;
    }
    default:
        if (guns_retract(k)) next_mode(k);
        return;
    }
}

void stage3_midboss_mode_attack_b() {
    const Kind k;
    if (k.sb(S3MB_STEP) == 0) {
        k.ew_set(5, B_VOLLEYS, 8);
        k.eb_set(5, B_COUNT, k.eb(5, B_FIRST));
        // Each run uses the present base and lowers it by 4 for the next, but not below 16: 28,
        // 24, 20, 16, 16. With a unit lost, reload and base both drop to 8 and the volleys double
        // to 16.
        const std::uint8_t base = k.eb(5, S3MB_B_BASE);
        k.eb_set(5, S3MB_B_RELOAD, base);
        const int next = base - 4;
        k.eb_set(5, S3MB_B_BASE, static_cast<std::uint8_t>(next <= 16 ? 16 : next));
        if (k.any_blown()) {
            k.eb_set(5, S3MB_B_BASE, 8);
            k.ew_set(5, B_VOLLEYS, 16);
            k.eb_set(5, S3MB_B_RELOAD, 8);
        }
        k.ew_set(5, B_SHOT, 0);
        k.ew_set(1, GUN_STEP, 0);
        k.sb_set(S3MB_STEP, 1);
    }
    if (k.both_blown()) {
        next_mode(k);
        return;
    }
    drift(k);
    // No return after the guns are out, so the firing step is already tried in the same call.
    if (k.sb(S3MB_STEP) == 1) {
        if (!guns_extend(k)) return;
        k.sb_set(S3MB_STEP, 2);
    }
    if (k.sb(S3MB_STEP) == 2) {
        if (!due_reload(k.e(5), B_COUNT, S3MB_B_RELOAD)) return;
        // A unit lost in the middle of the attack quickens the fire from here on. The countdown
        // has already taken the old reload, so the shorter one counts from the next volley.
        if (k.any_blown()) k.eb_set(5, S3MB_B_RELOAD, 8);
        const std::uint16_t index = k.ew(5, B_SHOT);
        const Routine shot = routine_at(stage3_midboss2_state_routines_1, index / 4u);
        // The index steps by 4 through eight routines: 28 + 4 = 32 wraps to 0.
        k.ew_set(5, B_SHOT, static_cast<std::uint16_t>((index + 4) & 0x1F));
        for (const std::size_t unit : {1u, 2u}) {
            if (k.blown(unit)) continue;
            // Aimed anew for each volley, unlike the stored aims of attack a.
            const std::uint8_t aim = unit_aim(k, unit);
            const EnemyEntity& u = at(k.e(unit));
            // The shot routine receives the aim, the unit's position, its draw offset and the unit
            // itself in these registers.
            reg_d1 = aim;
            reg_d2 = position_of(u);
            reg_d3 = draw_offset_of(u);
            reg_a0 = k.e(unit);
            call_routine(shot);
            k.back();
        }
        const auto left = static_cast<std::uint16_t>(k.ew(5, B_VOLLEYS) - 1);
        k.ew_set(5, B_VOLLEYS, left);
        if (left == 0) volleys_ended(k);
        return;
    }
    if (guns_retract(k)) next_mode(k);
}

void stage3_midboss_shot() {
    // Copied out first, because the loop loads the same registers for each shot.
    const std::uint8_t aim = reg_b(reg_d1);
    const std::uint32_t position = reg_d2, offset = reg_d3;
    for (const int side : {-2, 2}) {
        reg_d0 = type_speed(3, 8);
        // Turns a 64-step aim into 256 steps and sends one shot to either side: aim 10 gives 38
        // and 42. The byte wraps, so aim 0 gives 254 and 2.
        reg_d1 = static_cast<std::uint8_t>(4 * aim + side);
        reg_d2 = position;
        reg_d3 = offset;
        reg_d4 = 0;
        bullet_fire256_double();
    }
}

// The body's own attack, fired from the centre with the panels open. It does not call next_mode,
// so it lasts until the timer or the boss's death ends it.
void stage3_midboss_mode_05() {
    const Kind k;
    if (k.sb(S3MB_STEP) == 0) {
        k.eb_set(6, FAN_COUNT, 8);
        k.eb_set(3, PANEL_STATE, PANELS_OPENING);
        k.sb_set(S3MB_STEP, 1);
    }
    drift(k);
    if (k.sb(S3MB_DYING) != 0) return;
    if (!countdown_byte_due(k.e(6), FAN_COUNT)) return;
    const bool ivory = ivory_crown();
    // Set before the target is looked for, so a call without a target also costs a full interval.
    // At rank 16 it is 16 - 4 = 12.
    k.eb_set(6, FAN_COUNT, static_cast<std::uint8_t>((ivory ? 18 : 16) - g_rank_1_16 / 4));
    reg_a6 = k.e0;
    direction256_to_target_player();
    const bool found = cond_flag == 0;
    const std::uint8_t aim = reg_b(reg_d1);
    k.back();
    if (!found) return;
    const int count = ivory ? 13 : 9;
    // The fan is centred on the aim, 8 of 256 directions apart: 9 shots from -32 to +32, or 13
    // from -48 to +48.
    auto d = static_cast<std::uint8_t>(aim - (ivory ? 48 : 32));
    for (int i = 0; i < count; ++i, d = static_cast<std::uint8_t>(d + 8)) {
        // Rounds to the nearest of 64 muzzle offsets. The sum is an int, so d = 254 gives 256 / 4
        // = 64, and the mask makes it 0.
        const CoordOffset& o = g_direction64_offsets_432[((d + 2) / 4) & 63];
        reg_d0 = ivory ? type_speed(4, 4) : type_speed(4, 7);
        reg_d1 = d;
        reg_d2 = position_of(k.body());
        // Adding 0xF6000000 moves the muzzle by -0x0A00 on the long axis and leaves the short half
        // alone.
        reg_d3 = pair(o.y, o.x) + 0xF6000000u;
        reg_d4 = 0;
        bullet_fire256();
        k.back();
    }
}

void stage3_midboss_mode_leave() {
    const Kind k;
    EnemyEntity& b = k.body();
    if (k.sb(S3MB_STEP) == 0) {
        k.eb_set(3, PANEL_STATE, PANELS_CLOSING);
        // Direction 0 and speed 6 in one word. drift is not called in this mode, so the course
        // stays straight.
        arcade_word_write(k.e0, ENTITY_DIRECTION, arcade_byte_pair(0, 6));
        k.sb_set(S3MB_STEP, 1);
    }
    move_body(k);
    switch (k.sb(S3MB_STEP)) {
    case 1:
        // The next step waits for the guns to be in, while the body is already moving.
        if (guns_retract(k)) k.sb_set(S3MB_STEP, 2);
        return;
    case 2:
        if (b.y < 0x6A00) return;
        scroll_line_release();
        k.back();
        g_enemy_signal_e = 0;
        k.sb_set(S3MB_STEP, 3);
        return;
    default: {
        const auto y = static_cast<std::uint16_t>(b.y);
        // Compared as unsigned, because the coordinate has by then passed 0x7FFF and would read as
        // negative. The window is 0x400 wide, so a step smaller than that cannot jump over it.
        if (y >= 0x9801 && y <= 0x9C00) k.sw_set(S3MB_REMOVAL, 1);
        return;
    }
    }
}

// ---- Kind 18 ----

void stage3_midboss_first() { enemy_set_entity_count(ENTITIES - 1); }

void stage3_midboss_start() {
    const Kind k;
    reg_a0 = as_bytes(stage3_midboss_table.data());
    enemy_init_entities();
    k.back();
    reg_a0 = as_bytes(stage3_midboss_start_table_4.data());
    reg_set_w(reg_d0, static_cast<std::uint16_t>(stage3_midboss_start_table_4.size() - 1));
    enemy_set_task_state();
    EnemyEntity& b = k.body();
    // Written after the template, which holds the flag word and words 3 to 15 but no position.
    b.y = START_Y;
    b.x = START_X;
    auto* h = reinterpret_cast<std::uint8_t*>(g_spare_entities);
    // Filling the whole history with the start position keeps the side units there until the
    // body's own positions have worked their way through.
    for (std::size_t p = 0; p < HISTORY_PAIRS; ++p) {
        arcade_word_write(h, 4 * p, static_cast<std::uint16_t>(START_Y));
        arcade_word_write(h, 4 * p + 2, static_cast<std::uint16_t>(START_X));
    }
    // Both signals are raised before any pod can exist; a pod that found them at 0 would explode
    // on its first run.
    g_enemy_signal_e = 1;
    g_enemy_signal_4 = 1;
    const std::pair<std::uint16_t, const std::array<std::uint16_t, 32>*> palettes[] = {
        {18, &stage3_midboss_start_table}, {19, &stage3_midboss_start_table_2}, {10, &stage3_midboss_start_table_3}};
    for (const auto& p : palettes) {
        reg_set_w(reg_d0, p.first);
        reg_a0 = as_bytes(p.second->data());
        sprite_palette_load();
    }
    k.back();
}

void stage3_midboss_main() {
    const Kind k;
    // The stop flag holds modes, timer, launcher, panels and death steps. History, hits and
    // drawing go on, so the side units close up to the standing body.
    if (g_enemies_stopped == 0) {
        call_routine(routine_at(stage3_midboss_mode_routines, k.sw(S3MB_MODE), "Stage-3 mid-boss mode past its routines"));
        k.back();
        timer_step(k);
        stage3_midboss_sides_update(k);
        k.back();
        panels_step(k);
        dying_step(k);
        k.back();
        // Returns before hits and drawing, since the slot has just been given up.
        if (k.sw(S3MB_REMOVAL) != 0) {
            enemy_remove();
            return;
        }
    }
    // Comes before hits and drawing so that these use the units' new positions.
    history_step(k);
    body_hits(k);
    k.back();
    unit_hits(k, 1);
    unit_hits(k, 2);
    k.back();
    // Eight frames in steps of 4: 28 + 4 = 32 wraps to 0.
    k.sw_set(SIDE_ANIM, static_cast<std::uint16_t>((k.sw(SIDE_ANIM) + 4) & 0x1F));
    if (k.sw(S3MB_VISIBLE) == 0) return;
    stage3_midboss_hit_box_set(k);
    side_draw(k, 1);
    side_draw(k, 2);
    k.back();
}

// ---- Kind 19 ----

namespace {

// Copies the pod's position and motion into the explosion before the pod is removed.
void pod_explode() {
    const EnemyEntity& p = at(reg_a6);
    reg_set_w(reg_d0, 2);
    explosion_spawn();
    auto& x = *reinterpret_cast<Explosion*>(reg_a0);
    x.y = p.y;
    x.x = p.x;
    // Copied as it stands: pods already fly on the 256-step circle, so the factor of 4 used for
    // the body is not needed.
    arcade_word_write(&x, 26, arcade_word_read(&p, ENTITY_DIRECTION));
    x.draw_code = MIDBOSS_EXPLOSION_PRIORITY;
    sfx_explosion_air_small();
    enemy_remove();
}

}  // namespace

void stage3_midboss_pod_first() { enemy_set_entity_count(0); }

void stage3_midboss_pod_start() {
    const Kind k;
    // The launcher's position and motion are read out of the slot before the template is loaded
    // and the state bytes are set.
    const auto y = static_cast<std::int16_t>(k.sw(22)), x = static_cast<std::int16_t>(k.sw(24));
    const std::uint16_t motion_word = k.sw(26);
    reg_a0 = as_bytes(stage3_midboss_pod_start_table.data());
    enemy_init_entities();
    k.back();
    EnemyEntity& p = k.body();
    p.y = y;
    p.x = x;
    arcade_word_write(k.e0, ENTITY_DIRECTION, motion_word);
    rng_next();
    // Spreads the direction by an even random amount; the addition wraps within the byte and does
    // not touch the speed.
    arcade_byte_write(k.e0, ENTITY_DIRECTION,
                      static_cast<std::uint8_t>(arcade_byte_read(k.e0, ENTITY_DIRECTION) + 2 * reg_b(reg_d0)));
    const std::pair<std::size_t, std::uint8_t> state[] = {
        {POD_FIRE_RELOAD, 8}, {POD_FIRE_COUNT, 4}, {POD_SPEED_RELOAD, 2}, {POD_SPEED_COUNT, 0},
        {POD_FRAME_RELOAD, 0}, {POD_FRAME_COUNT, 0}, {POD_FRAME, 0}, {POD_ZOOM_RELOAD, 1},
        {POD_ZOOM_COUNT, 1}, {S3POD_SHOTS, 6}, {S3POD_SEEN, 0}};
    for (const auto& s : state) k.sb_set(s.first, s.second);
    k.sw_set(S3POD_ZOOM, 0);
}

void stage3_midboss_pod() {
    const Kind k;
    EnemyEntity& p = k.body();
    // Removes the pod without an explosion, ahead of all other tests.
    if (g_no_enemy_bullets != 0) {
        enemy_remove();
        return;
    }
    // The pod goes when the mid-boss has cleared its signal by dying or leaving. Bit 1 of
    // g_enemy_signal_e is ignored, so a value of 2 counts as 0. With ivory_crown() the pod flies
    // on but loses bit 0 of its flags.
    if (g_enemy_signal_4 == 0 || (g_enemy_signal_e & 0xFFFD) == 0) {
        if (!ivory_crown()) {
            pod_explode();
            return;
        }
        p.flags = static_cast<std::uint16_t>(p.flags & ~1u);
    }
    if ((p.flags & HIT_BITS) != 0) {
        const std::uint32_t credit = take_hits(k.e0);
        k.back();
        p.colour = static_cast<std::uint16_t>(p.colour ^ 0x15);
        // Only a value below 0 destroys the pod, and the extra score call is made only with
        // ivory_crown().
        if (p.hp < 0) {
            if (ivory_crown()) {
                reg_d0 = 0;
                reg_d1 = credit;
                score_add();
                k.back();
            }
            pod_explode();
            return;
        }
    } else {
        p.colour = POD_PALETTE;
    }
    entity_check_bounds();
    // cond_flag is 0 inside the bounds. A pod launched from beyond them is kept until it has been
    // inside once; after that, leaving removes it.
    if (cond_flag == 0) {
        k.sb_set(S3POD_SEEN, 1);
    } else if (k.sb(S3POD_SEEN) != 0) {
        enemy_remove();
        return;
    }
    if (g_enemies_stopped == 0) {
        entity_advance256();
        k.back();
        if (due_reload(k.slot, POD_SPEED_COUNT, POD_SPEED_RELOAD)) {
            const std::uint8_t speed = arcade_byte_read(k.e0, ENTITY_SPEED);
            // The speed is held at 4 while shots are left, and the pod speeds up again once they
            // are spent.
            if (!(k.sb(S3POD_SHOTS) != 0 && speed >= 4))
                arcade_byte_write(k.e0, ENTITY_SPEED, static_cast<std::uint8_t>(speed + 1));
        }
        if (p.y <= 0x600) {
            // The countdown is tested last, so it runs only while the pod has shots and has
            // reached speed 4.
            k.sb_set(S3POD_SHOTS, static_cast<std::uint8_t>(k.sb(S3POD_SHOTS) - 1));
        } else if (k.sb(S3POD_SHOTS) != 0 && arcade_byte_read(k.e0, ENTITY_SPEED) > 3 &&
                   due_reload(k.slot, POD_FIRE_COUNT, POD_FIRE_RELOAD)) {
            direction256_to_target_player();
            const bool found = cond_flag == 0;
            const std::uint8_t aim = reg_b(reg_d1);
            k.back();
            if (found) {
                rng_next();
                const auto draw = static_cast<std::int8_t>(reg_b(reg_d0));
                reg_d0 = type_speed(22, 0);
                // The signed byte halved gives -64 to 63, so a shot strays up to a quarter of the
                // 256-step circle from the aim.
                reg_d1 = static_cast<std::uint8_t>(aim + (draw >> 1));
                reg_d2 = position_of(p);
                reg_d3 = 0;
                reg_d4 = 0;
                bullet_fire256();
                k.back();
                // Only a shot that was really fired is counted; without a target the countdown
                // restarts and the shot is kept.
                k.sb_set(S3POD_SHOTS, static_cast<std::uint8_t>(k.sb(S3POD_SHOTS) - 1));
            }
        }
        if (due_reload(k.slot, POD_FRAME_COUNT, POD_FRAME_RELOAD)) {
            const std::uint8_t frame = k.sb(POD_FRAME);
            // One long holds both sprite words of the frame, and the index runs through 16
            // entries.
            arcade_long_write(k.e0, 10, stage3_midboss_pod_table[frame & 15]);
            k.sb_set(POD_FRAME, static_cast<std::uint8_t>((frame + 1) & 15));
        }
        // The box grows with the sprite, by 64 up and down and 32 to the sides for each zoom step,
        // and both stop at S3POD_ZOOM_FULL.
        if (due_reload(k.slot, POD_ZOOM_COUNT, POD_ZOOM_RELOAD) && k.sw(S3POD_ZOOM) < S3POD_ZOOM_FULL) {
            k.sw_set(S3POD_ZOOM, static_cast<std::uint16_t>(k.sw(S3POD_ZOOM) + 4));
            p.hit_up = static_cast<std::int16_t>(p.hit_up + 64);
            p.hit_down = static_cast<std::int16_t>(p.hit_down + 64);
            p.hit_right = static_cast<std::int16_t>(p.hit_right + 32);
            p.hit_left = static_cast<std::int16_t>(p.hit_left + 32);
        }
    }
    // Loaded outside the stop test, so a halted pod is still drawn at its present zoom.
    reg_d6 = stage3_midboss_pod_table_2[(k.sw(S3POD_ZOOM) / 4) % stage3_midboss_pod_table_2.size()];
    entity_draw_layer5_zoom();
    k.back();
}
