// The item pools: spawning, the walk, the kinds' movement (bounce, circling, the hyper items'
// path, the extend on the ground), their taking and the taken animation.
#include "game/play/items.hpp"

#include <cstdlib>
#include <cstring>

#include "game/bosses/boss_state.hpp"
#include "game/enemies/ground.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/hyper.hpp"
#include "game/play/maximum.hpp"
#include "game/play/motion.hpp"
#include "game/play/pickups.hpp"
#include "game/play/player_support.hpp"
#include "game/play/random.hpp"
#include "game/play/scores.hpp"
#include "game/play/stage_clear.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/routine_table.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "platform/host/arcade_address.hpp"

// Keeps the items in one block of fixed records split into a pool per kind, where a flags word of
// 0 marks a free record. Spawning fills a free record; items_update then walks the live ones,
// scrolls them and calls each kind's routine with the record in reg_a6. When a side's taken bit is
// set in the flags, the routine applies the item and switches the record to its taken animation,
// after which the walk plays that animation until item_release frees the record. g_item_count must
// match the number of live records, since the walk stops by it. cond_flag reports failure, refusal
// or release between these routines.
ItemBlock g_item_block;
std::uint16_t g_item_count;
std::uint16_t g_item_test_cursor;

namespace {

std::uint16_t w(const std::uint8_t* r, std::size_t off) { return arcade_word_read(r, off); }
void w_set(std::uint8_t* r, std::size_t off, std::uint16_t v) { arcade_word_write(r, off, v); }
std::uint8_t b(const std::uint8_t* r, std::size_t off) { return arcade_byte_read(r, off); }
void b_set(std::uint8_t* r, std::size_t off, std::uint8_t v) { arcade_byte_write(r, off, v); }

// The bounce time is 1792 frames, counted only while the enemies are not stopped.
constexpr std::uint16_t BOUNCE_TIME = 0x0700, ITEM_SPEED = 11, CIRCLE_SPEED = 10;
constexpr std::uint16_t BOMB_POINT_Y = 0x4600, BOMB_POINT_X = 0x1C00, CIRCLE_REACH = 0x200;
constexpr std::uint8_t TURN_PERIOD = 20, FIRST_TURN = 7, TURN_GROWTH = 8;
constexpr std::uint16_t HYPER_CLIMB = 0x40, HYPER_SINK = 0x18, HYPER_TURN_LOW = 0x07FF, HYPER_GONE = 0x7800;
constexpr std::uint16_t HYPER_SHORT_P1 = 0x1400, HYPER_SHORT_P2 = 0x2400;
constexpr std::uint16_t HYPER_STAR_KIND_X4 = 0x1C, HYPER_STAR_LAYER = 5;
constexpr std::uint16_t COURSE_BYTES = COURSE_ENTRIES * COURSE_ENTRY_BYTES;
constexpr std::uint16_t CURSOR_STEP = 12;
constexpr std::uint32_t TAKEN_SCORE = 0x10, REFUSED_SCORE = 0x1000;
// Limits on the taken animation's byte offset, which steps by 4: frames 0 to 0x74 are 30 sprites,
// and 0 to 0x40 are 17.
constexpr std::uint16_t TAKEN_LAST = 0x77, REFUSED_LAST = 0x43;
constexpr std::uint16_t PALETTE_ITEMS = 27, PALETTE_EXTEND = 28, PALETTE_TAKEN = 29, PALETTE_HYPER = 5;

struct Pool {
    Item* first;
    std::size_t size;
};
// Codes without a case of their own fall to the extend's pool, so a pool is returned for whatever
// code comes in.
Pool pool_for(std::uint16_t code) {
    switch (code) {
        case ITEM_POWER_UP: return {g_items, std::size(g_items)};
        case ITEM_MAX_POWER_UP: return {g_items_max_powerup, std::size(g_items_max_powerup)};
        case ITEM_BOMB: return {g_items_bomb, std::size(g_items_bomb)};
        case ITEM_HYPER_P1: return {g_items_hyper_p1, std::size(g_items_hyper_p1)};
        case ITEM_HYPER_P2: return {g_items_hyper_p2, std::size(g_items_hyper_p2)};
        default: return {g_item_extend, std::size(g_item_extend)};
    }
}

// The first free record of the code's pool, filled with flags, the template and the count.
std::uint8_t* item_init(std::uint16_t code) {
    const Pool pool = pool_for(code);
    for (std::size_t i = 0; i < pool.size; ++i) {
        if (pool.first[i].flags != 0) continue;
        auto* r = reinterpret_cast<std::uint8_t*>(&pool.first[i]);
        w_set(r, it::flags, static_cast<std::uint16_t>(code + ITEM_LIVE));
        // Codes step by 4, so code 12 is kind 3 and code 20 is kind 5. A kind beyond the templates
        // is filled with zeros.
        const std::size_t kind = (code & ITEM_CODE_MASK) / 4u;
        const ItemTemplate zero{};
        const ItemTemplate& t = kind < D_0026B090.size() ? D_0026B090[kind] : zero;
        // The template's words go in from byte 6 on, after the flags written above.
        for (std::size_t k = 0; k < t.size(); ++k) w_set(r, 6 + 2 * k, t[k]);
        ++g_item_count;
        cond_flag = 0;
        reg_a0 = r + 32;
        return r;
    }
    cond_flag = 1;
    reg_d2 = 0x0000FFFF;
    return nullptr;
}

// Direction of the jitter: rng_next's value, -7 to 7.
int jitter() {
    rng_next();
    return static_cast<std::int8_t>(reg_b(reg_d0));
}
// There are 64 directions in a circle; the mask wraps sums and negatives, so -8 becomes 56.
void direction_set(std::uint8_t* r, int direction) { b_set(r, it::direction, static_cast<std::uint8_t>(direction & 63)); }

bool taken(std::uint16_t flags) { return (flags & (ITEM_TAKEN_P1 | ITEM_TAKEN_P2)) != 0; }

// Runs once per item, since it sets the started flag its callers test. It clears the frame, so a
// mark left there by the spawn must be read before.
void common_start(std::uint8_t* r) {
    w_set(r, it::flags, static_cast<std::uint16_t>(w(r, it::flags) | ITEM_STARTED));
    b_set(r, it::delay_reload, 2);
    b_set(r, it::delay_counter, 2);
    w_set(r, it::frame, 0);
}

// Frames advance when the delay would go below 0; mask keeps the offset on the kind's frames.
void animate(std::uint8_t* r, std::uint16_t mask) {
    const auto counter = static_cast<std::int8_t>(b(r, it::delay_counter) - 1);
    if (counter >= 0) {
        b_set(r, it::delay_counter, static_cast<std::uint8_t>(counter));
        return;
    }
    b_set(r, it::delay_counter, b(r, it::delay_reload));
    w_set(r, it::frame, static_cast<std::uint16_t>((w(r, it::frame) + 4) & mask));
}

// Hands its arguments over in reg_d1 to reg_d4, so whatever the caller held there is lost.
void draw_sprite(CoordPair at, std::uint32_t code, std::uint16_t size, std::uint16_t palette) {
    reg_d1 = at;
    reg_d2 = code;
    reg_set_w(reg_d3, size);
    reg_set_w(reg_d4, palette);
    sprite_draw_with_items();
}

CoordPair position(const std::uint8_t* r) { return coord_pair_make(w(r, it::y), w(r, it::x)); }

void draw_frame(const std::uint8_t* r, const std::array<std::uint32_t, 4>& frames, std::uint16_t dy, std::uint16_t dx,
                std::uint16_t size, std::uint16_t palette) {
    draw_sprite(coord_pair_sub(position(r), coord_pair_make(dy, dx)), frames[(w(r, it::frame) & 0xF) / 4u], size, palette);
}

// The side whose bit is set: player 1 when bit 12 is.
bool by_player1(const std::uint8_t* r) { return (w(r, it::flags) & ITEM_TAKEN_P1) != 0; }

// Scores the taking and turns the record into its animation. The score comes first because its
// side mask is the flags' high byte, and the rewrite of the flags below drops the taken bits; the
// low byte with the item code stays. The mark, applied or refused, is what sends the record to
// taken_animation on the next walk.
void taken_common(std::uint8_t* r, std::uint32_t score, std::uint16_t mark, const void* animation) {
    reg_d0 = score;
    reg_set_b(reg_d1, static_cast<std::uint8_t>(w(r, it::flags) >> 8));
    score_add_masked();
    w_set(r, it::flags, static_cast<std::uint16_t>(0x8000 | (w(r, it::flags) & 0xFF) | mark));
    // The record has room for a 32-bit address, so the table's pointer is stored encoded and
    // decoded again when drawn.
    arcade_long_write(r, it::taken, pc_arcade_address_encode(animation));
    w_set(r, it::taken_frame, 0);
    b_set(r, it::delay_reload, 2);
    b_set(r, it::delay_counter, 2);
    // Adds back the scroll step that items_update took off before calling the kind's routine, so
    // the side is judged by the unscrolled position.
    const auto scrolled = static_cast<std::uint16_t>(w(r, it::x) + g_side_scroll_step);
    b_set(r, it::direction, scrolled < 0x1C00 ? 16 : 48);
    rng_next();
    const int drawn = std::abs(static_cast<int>(static_cast<std::int8_t>(reg_b(reg_d0))));
    // Gives a speed of 7, 9, 11 or 13: a draw of -5 becomes 5, 5 & 6 is 4, and the speed is 11.
    b_set(r, it::speed, static_cast<std::uint8_t>((drawn & 6) + 7));
}

// Movement and bounds: false when the item left the field and was freed.
bool velocity_and_bounds() {
    entity_velocity();
    entity_check_bounds();
    if (cond_flag) {
        item_release();
        return false;
    }
    return true;
}

// Power-up and maximum power-up.
struct PowerKind {
    bool maximum;
    Routine take_p1, take_p2;
    const std::array<std::uint32_t, 4>& frames;
    std::uint16_t draw_dy, draw_dx, size;
    std::uint16_t turn_above;
};

// Turns the item at the field's edges. A turn is made only if the item is still heading outward,
// so one already on its way back is not turned again while it stands at the edge.
void bounce(std::uint8_t* r, const PowerKind& k) {
    if (g_enemies_stopped == 0) w_set(r, it::timer, static_cast<std::uint16_t>(w(r, it::timer) - 1));
    const int direction = b(r, it::direction);
    // The bias lets positions just below 0, which wrap to large words, count as the low edge:
    // 0xFF00 becomes 0x0700. Without the bias the two limits are x up to 0x0300 and x from 0x3500.
    const auto biased = static_cast<std::uint16_t>(w(r, it::x) + 0x0800);
    const bool high = w(r, it::y) > k.turn_above;
    if (biased <= 0x0B00) {
        w_set(r, it::x, 0x0300);
        // Mirrors the direction, so 40 becomes -40 & 63 = 24; a high item gets 24 outright. The
        // jitter then shifts it by a few steps.
        if (direction >= 32) direction_set(r, (high ? 24 : -direction) + jitter());
    } else if (biased > 0x3CFF) {
        w_set(r, it::x, 0x3500);
        if (direction <= 32) direction_set(r, (high ? 40 : -direction) + jitter());
    }
    // Read again because the side bounce above may have just changed it.
    const int now = b(r, it::direction);
    const std::uint16_t y = w(r, it::y);
    const bool toward_plus = now < 16 || now > 48;
    // Mirrors along the long axis: 10 becomes 22, and 24 becomes 8. The direction test again keeps
    // an item that is already turning back from being reversed.
    if ((y > 0x6CFF && toward_plus) || (y <= 0x0700 && now >= 17 && now <= 48)) direction_set(r, 32 - now + jitter());
}

void power_item(const PowerKind& k) {
    std::uint8_t* r = reg_a6;
    if ((w(r, it::flags) & ITEM_STARTED) == 0) {
        common_start(r);
        w_set(r, it::timer, BOUNCE_TIME);
        b_set(r, it::speed, ITEM_SPEED);
        rng_next_masked();
        // Both start directions come from the same random draw in reg_d0; the maximum item has bit
        // 3 forced on, the other halves the draw and adds 16.
        direction_set(r, k.maximum ? static_cast<int>(reg_d0 | 8) : static_cast<int>(reg_d0 / 2 + 16));
    }
    if (taken(w(r, it::flags))) {
        call_routine(by_player1(r) ? k.take_p1 : k.take_p2);
        // The take routine may have used reg_a6, and the taken steps below work on the record it
        // points to.
        reg_a6 = r;
        // cond_flag set means the power-up was refused; the item then pays the larger score with
        // its own animation.
        if (cond_flag) {
            item_taken_begin_with_sound();
            return;
        }
        sfx_item_pickup();
        voice_power_up();
        reg_a0 = const_cast<std::uint8_t*>(reinterpret_cast<const std::uint8_t*>(D_0026AFC0.data()));
        item_taken_begin();
        return;
    }
    // Once the timer is 0 the item stops bouncing and flies straight on until velocity_and_bounds
    // frees it outside the field. The timer also stands still, without bounces, while the boss
    // flag 0x40 is set.
    if (w(r, it::timer) != 0 && (boss_present_b1() & 0x40) == 0) bounce(r, k);
    if (!velocity_and_bounds()) return;
    animate(r, 0xF);
    draw_frame(r, k.frames, k.draw_dy, k.draw_dx, k.size, PALETTE_ITEMS);
}

const PowerKind power_up{false, p1_power_up, p2_power_up, item_powerup_frames, 0x600, 0x300, 0x618, 0x2AFF};
const PowerKind max_power_up{true, p1_power_max, p2_power_max, item_max_powerup_frames, 0x400, 0x400, 0x420, 0x34FF};

// The offset is in bytes and must lie on a course entry; it is not tested here. Each entry holds
// its length in frames, its step per frame and the byte offset of the entry that follows.
void path_load(std::uint8_t* r, std::uint16_t offset) {
    const CourseEntry& e = D_00269490[offset / COURSE_ENTRY_BYTES];
    b_set(r, it::path_frames, e.frames);
    b_set(r, it::path_next, e.next);
    w_set(r, it::step_long, static_cast<std::uint16_t>(e.dy));
    w_set(r, it::step_short, static_cast<std::uint16_t>(e.dx));
}

// Binds one player's globals, so the hyper item reads that side's live hyper state through the
// references.
struct HyperSide {
    std::uint16_t own_bit;
    std::uint16_t start_short;
    std::uint16_t& hyper_active;
    std::uint16_t& hyper_items;
    Routine take;
    std::uint32_t label;
};
const HyperSide hyper_side_p1{ITEM_TAKEN_P1, HYPER_SHORT_P1, g_p1_hyper_active, g_p1_hyper_items, p1_hyper_item_take, 2906};
const HyperSide hyper_side_p2{ITEM_TAKEN_P2, HYPER_SHORT_P2, g_p2_hyper_active, g_p2_hyper_items, p2_hyper_item_take, 2907};

void hyper_item(const HyperSide& s) {
    std::uint8_t* r = reg_a6;
    if ((w(r, it::flags) & ITEM_STARTED) == 0) {
        // Both values must be read before common_start, which clears the frame word. 0xFFFF is the
        // mark left by item_spawn_at_y, which gives no short-axis position.
        const bool at_y = w(r, it::frame) == 0xFFFF;
        const std::uint16_t first = w(r, it::path);
        common_start(r);
        // The timer's low byte holds the phase: 1 while the long-axis position falls, 0 once it
        // has turned and rises.
        w_set(r, it::timer, static_cast<std::uint16_t>((w(r, it::timer) & 0xFF00) | 1));
        path_load(r, first);
        if (at_y) w_set(r, it::x, s.start_short);
    }
    if (D_0028E958 != 0) {
        item_release();
        return;
    }
    // A side that is already in a hyper or holds five stocks cannot use the item, so it becomes a
    // pickup at the same place. This is tested before the taking, so a touch on that same frame
    // gives no stock.
    if (s.hyper_active != 0 || s.hyper_items >= HYPER_STOCKS_MAX) {
        reg_set_w(reg_d0, HYPER_STAR_KIND_X4);
        reg_d2 = HYPER_STAR_LAYER;
        pickup_spawn_variant_here();
        // item_release frees the record in reg_a6, so it is set back after the pickup spawn.
        reg_a6 = r;
        item_release();
        return;
    }
    // Only the owner's bit counts; the other player's touch does not take the item.
    if (w(r, it::flags) & s.own_bit) {
        s.take();
        reg_a6 = r;
        sfx_hyper_pickup();
        reg_a0 = const_cast<std::uint8_t*>(reinterpret_cast<const std::uint8_t*>(D_0026AF40.data()));
        item_taken_begin();
        return;
    }
    if (g_enemies_stopped == 0) {
        if ((w(r, it::timer) & 0xFF) != 0) {
            const auto y = static_cast<std::uint16_t>(w(r, it::y) - HYPER_CLIMB);
            w_set(r, it::y, y);
            // The position falls by 0x40 a frame until it is 0x07FF or less, then rises by 0x18 a
            // frame and the item is freed from 0x7800 on. That limit is tested only while rising,
            // so items released at 0x8000 or 0x9000 still come in.
            if (y <= HYPER_TURN_LOW) w_set(r, it::timer, static_cast<std::uint16_t>(w(r, it::timer) & 0xFF00));
        } else {
            const auto y = static_cast<std::uint16_t>(w(r, it::y) + HYPER_SINK);
            w_set(r, it::y, y);
            if (y >= HYPER_GONE) {
                item_release();
                return;
            }
        }
        const auto frames = static_cast<std::uint8_t>(b(r, it::path_frames) - 1);
        b_set(r, it::path_frames, frames);
        // The next entry is loaded as soon as the count reaches 0, and its step is used in this
        // same frame. The path's steps add to the phase movement above.
        if (frames == 0) path_load(r, b(r, it::path_next));
        w_set(r, it::y, static_cast<std::uint16_t>(w(r, it::y) + w(r, it::step_long)));
        w_set(r, it::x, static_cast<std::uint16_t>(w(r, it::x) + w(r, it::step_short)));
    }
    animate(r, 0x3F);
    draw_sprite(coord_pair_sub(position(r), coord_pair_make(0x600, 0x700)), s.label, 0x638, PALETTE_HYPER);
    const CoordPair at = coord_pair_sub(position(r), coord_pair_make(0x400, 0x300));
    // This sprite is drawn on alternate frames, so it flickers.
    if (g_frame_mod2 != 0) draw_sprite(at, 2908, 0x418, PALETTE_HYPER);
    draw_sprite(at, item_hyper_frames[(w(r, it::frame) & 0x3F) / 4u], 0x418, PALETTE_HYPER);
}

// The table begins with the offset pair and the size word, and its sprite codes start at byte 8.
// The record is drawn before it moves.
void taken_animation(std::uint8_t* r) {
    const auto* animation = static_cast<const std::uint8_t*>(pc_arcade_address_decode(arcade_long_read(r, it::taken)));
    const std::uint16_t frame = w(r, it::taken_frame);
    const CoordPair offset = coord_pair_make(w(animation, 0), w(animation, 2));
    draw_sprite(coord_pair_add(position(r), offset), arcade_long_read(animation, 8 + frame), w(animation, 4),
                PALETTE_TAKEN);
    reg_a6 = r;
    entity_velocity();
    const auto counter = static_cast<std::uint8_t>(b(r, it::delay_counter) - 1);
    b_set(r, it::delay_counter, counter);
    // Here the frame moves on when the counter reaches 0, so a reload of 2 gives two calls per
    // frame, one fewer than in animate. A normal taking lasts 30 frames or 60 calls, a refused one
    // 17 frames or 34 calls.
    if (counter != 0) return;
    b_set(r, it::delay_counter, b(r, it::delay_reload));
    const auto next = static_cast<std::uint16_t>(frame + 4);
    w_set(r, it::taken_frame, next);
    if (next > ((w(r, it::flags) & ITEM_REFUSED) ? REFUSED_LAST : TAKEN_LAST)) item_release();
}

}  // namespace

// Places the new item at the position of the record in reg_a6, read from its words at bytes 2 and
// 4. With the pool full nothing is spawned.
void item_spawn() {
    const std::uint16_t code = reg_w(reg_d0);
    std::uint8_t* r = item_init(code);
    if (r == nullptr) return;
    w_set(r, it::y, arcade_word_read(reg_a6, 2));
    w_set(r, it::x, arcade_word_read(reg_a6, 4));
}

// Used for items entering at a given long-axis position. The mark 0xFFFF in the frame word tells
// the hyper item to set its own short-axis start.
void item_spawn_at_y() {
    const std::uint16_t code = reg_w(reg_d0);
    std::uint8_t* r = item_init(code);
    if (r == nullptr) return;
    w_set(r, it::y, reg_w(reg_d6));
    w_set(r, it::frame, 0xFFFF);
    w_set(r, it::path, g_item_test_cursor);
    // Moves the start point along the course table for the next item, wrapping at its end, so
    // items released together follow different parts of the path. A failed spawn leaves the cursor
    // alone.
    g_item_test_cursor = static_cast<std::uint16_t>((g_item_test_cursor + CURSOR_STEP) % COURSE_BYTES);
}

// Returns the pool's first record in reg_a0 and its size less 1 in reg_d2, the form a count-down
// loop needs.
void item_pool_for_kind() {
    const Pool pool = pool_for(reg_w(reg_d0));
    reg_a0 = reinterpret_cast<std::uint8_t*>(pool.first);
    reg_d2 = static_cast<std::uint32_t>(pool.size - 1);
}

void items_clear() {
    std::memset(&g_item_block, 0, sizeof g_item_block);
    g_item_count = 0;
    g_item_test_cursor = 0;
}

void items_update() {
    // A copy is needed because item_release lowers g_item_count during the walk; counting against
    // the live value would end the walk early and skip items.
    std::uint16_t left = g_item_count;
    // The pools are walked as one run of records, so they must follow each other in the block
    // without gaps.
    auto* records = reinterpret_cast<Item*>(&g_item_block);
    for (std::size_t i = 0; i < ITEM_RECORDS && left != 0; ++i) {
        auto* r = reinterpret_cast<std::uint8_t*>(&records[i]);
        const std::uint16_t flags = w(r, it::flags);
        if (flags == 0) continue;
        --left;
        w_set(r, it::x, static_cast<std::uint16_t>(w(r, it::x) - g_side_scroll_step));
        reg_a6 = r;
        // A taken record skips its kind's routine, so its effect cannot be applied a second time.
        if (flags & (ITEM_APPLIED | ITEM_REFUSED)) {
            taken_animation(r);
            continue;
        }
        reg_d1 = flags;
        reg_d0 = flags & ITEM_CODE_MASK;
        const std::size_t kind = reg_d0 / 4u;
        // A code with no routine frees its record rather than reading past the table.
        if (kind >= item_kind_routines.size()) {
            item_release();
            continue;
        }
        call_routine(routine_at(item_kind_routines, kind));
    }
}

void item_powerup() { power_item(power_up); }
void item_max_powerup() { power_item(max_power_up); }

// The item flies to a fixed point, then circles out from it in a widening square. Reaching the
// point sets the circling flag, which is not cleared again while the item is live.
void item_bomb() {
    std::uint8_t* r = reg_a6;
    if ((w(r, it::flags) & ITEM_STARTED) == 0) {
        common_start(r);
        w_set(r, it::timer, BOUNCE_TIME);
        b_set(r, it::speed, ITEM_SPEED);
        reg_set_w(reg_d2, BOMB_POINT_Y);
        reg_set_w(reg_d3, BOMB_POINT_X);
        direction_to_point();
        direction_set(r, reg_w(reg_d1));
        b_set(r, it::turn_period, TURN_PERIOD);
        b_set(r, it::turn_wait, FIRST_TURN);
    }
    if (taken(w(r, it::flags))) {
        if (by_player1(r))
            p1_bomb_item_take();
        else
            p2_bomb_item_take();
        reg_a6 = r;
        sfx_item_pickup();
        voice_bomb();
        reg_a0 = const_cast<std::uint8_t*>(reinterpret_cast<const std::uint8_t*>(item_bomb_table.data()));
        item_taken_begin();
        return;
    }
    // While the boss flag 0x40 is set the item neither moves nor counts its time, but it can still
    // be taken and is drawn.
    if ((boss_present_b1() & 0x40) == 0) {
        if ((w(r, it::flags) & ITEM_CIRCLING) == 0) {
            // The aim is corrected every eighth frame, which makes up for side scrolling and the
            // rounding to 64 directions.
            if (g_frame_mod8 == 0) {
                reg_set_w(reg_d2, BOMB_POINT_Y);
                reg_set_w(reg_d3, BOMB_POINT_X);
                direction_to_point();
                direction_set(r, reg_w(reg_d1));
            }
            // Loaded on each frame, since the aiming above runs on just one in eight.
            reg_set_w(reg_d2, BOMB_POINT_Y);
            reg_set_w(reg_d3, BOMB_POINT_X);
            entity_distance_to();
            if (reg_w(reg_d0) <= CIRCLE_REACH) {
                w_set(r, it::flags, static_cast<std::uint16_t>(w(r, it::flags) | ITEM_CIRCLING));
                b_set(r, it::speed, CIRCLE_SPEED);
                const int d = (b(r, it::direction) - 8) & 63;
                // Snaps the heading to a right angle for the circling: directions 8 to 39 become
                // 0, 40 to 55 become 32, and the rest become 16.
                direction_set(r, d < 32 ? 0 : d < 48 ? 32 : 16);
            }
        } else if (g_enemies_stopped == 0) {
            const auto time = static_cast<std::int16_t>(w(r, it::timer) - 1);
            w_set(r, it::timer, static_cast<std::uint16_t>(time));
            // When the time runs below 0 the turns stop, and the item flies straight out of the
            // field and is freed.
            if (time >= 0) {
                const auto wait = static_cast<std::uint8_t>(b(r, it::turn_wait) - 1);
                b_set(r, it::turn_wait, wait);
                if (wait == 0) {
                    direction_set(r, b(r, it::direction) + 16);
                    // Each leg is 8 frames longer than the last: the first turn comes after 7
                    // frames, then after 28, 36, 44 and so on, each a quarter circle.
                    const auto period = static_cast<std::uint8_t>(b(r, it::turn_period) + TURN_GROWTH);
                    b_set(r, it::turn_period, period);
                    b_set(r, it::turn_wait, period);
                }
            }
        }
        if (!velocity_and_bounds()) return;
    }
    animate(r, 0xF);
    draw_frame(r, item_bomb_frames, 0x600, 0x300, 0x618, PALETTE_ITEMS);
}

void item_hyper_p1() { hyper_item(hyper_side_p1); }
void item_hyper_p2() { hyper_item(hyper_side_p2); }

// Has no movement of its own: the layer shift in reg_d2 is added to its long-axis position, so it
// stays with the ground until it leaves the field.
void item_extend() {
    std::uint8_t* r = reg_a6;
    if ((w(r, it::flags) & ITEM_STARTED) == 0) common_start(r);
    if (taken(w(r, it::flags))) {
        sfx_extend();
        if (by_player1(r))
            p1_life_add();
        else
            p2_life_add();
        reg_a6 = r;
        reg_a0 = const_cast<std::uint8_t*>(reinterpret_cast<const std::uint8_t*>(item_extend_table.data()));
        item_taken_begin();
        return;
    }
    layer_b_shift_get();
    w_set(r, it::y, static_cast<std::uint16_t>(w(r, it::y) + reg_w(reg_d2)));
    entity_check_bounds();
    if (cond_flag) {
        item_release();
        return;
    }
    animate(r, 0xF);
    draw_frame(r, item_extend_frames, 0x400, 0x400, 0x420, PALETTE_EXTEND);
}

void item_kind6() { item_release(); }
void item_kind7() {}

// Indexed by item code / 4, so the order is fixed by the codes: the hyper items, codes 12 and 20,
// must stay at 3 and 5.
const std::array<Routine, 8> item_kind_routines{item_powerup,  item_max_powerup, item_bomb,  item_hyper_p1,
                                                item_extend,   item_hyper_p2,    item_kind6, item_kind7};

// reg_a0 must point to the kind's animation table and reg_a6 to the item.
void item_taken_begin() { taken_common(reg_a6, TAKEN_SCORE, ITEM_APPLIED, reg_a0); }

// The refused taking supplies its own sound and table, so reg_a0 is not read.
void item_taken_begin_with_sound() {
    sfx_item_pickup();
    taken_common(reg_a6, REFUSED_SCORE, ITEM_REFUSED, item_taken_begin_with_sound_table.data());
}

// Call it once for a live record in reg_a6: the count is lowered without a test, and a second call
// would leave it short and make the walk miss items. cond_flag is left at 1, which callers see as
// the item being gone.
void item_release() {
    w_set(reg_a6, it::flags, 0);
    w_set(reg_a6, it::y, 0);
    --g_item_count;
    reg_d0 = 0;
    cond_flag = 1;
}

// Tests that records hold nothing the walk would follow out of a table: the animation link and
// frame of a taken item, and the course offset of a hyper item. Free records pass, and nothing is
// changed.
bool items_records_check(const Item* records, std::size_t count) {
    struct Animation {
        const void* table;
        std::uint16_t last;
    };
    // Each table is listed with the byte offset of its last frame, 0x74 for 30 frames and 0x40 for
    // 17. The 17-frame table therefore fails for a normal taking, while a longer one passes for a
    // refused item.
    const Animation animations[] = {{D_0026AFC0.data(), TAKEN_LAST - 3},
                                    {D_0026AF40.data(), TAKEN_LAST - 3},
                                    {item_bomb_table.data(), TAKEN_LAST - 3},
                                    {item_extend_table.data(), TAKEN_LAST - 3},
                                    {item_taken_begin_with_sound_table.data(), REFUSED_LAST - 3}};
    for (std::size_t i = 0; i < count; ++i) {
        const auto* r = reinterpret_cast<const std::uint8_t*>(&records[i]);
        const std::uint16_t flags = w(r, it::flags);
        if (flags == 0) continue;
        if (flags & (ITEM_APPLIED | ITEM_REFUSED)) {
            // The animation must hold every frame the walk will show: 30, or 17 when refused.
            const std::uint32_t link = arcade_long_read(r, it::taken);
            const std::uint16_t shown_last = (flags & ITEM_REFUSED) ? REFUSED_LAST - 3 : TAKEN_LAST - 3;
            bool known = false;
            for (const Animation& a : animations)
                known = known || (link == pc_arcade_address_encode(a.table) && shown_last <= a.last);
            known = known && w(r, it::taken_frame) <= shown_last;
            if (!known) return false;
            continue;
        }
        const std::uint16_t code = flags & ITEM_CODE_MASK;
        // The other kinds store no table offset or link before they are taken, so there is nothing
        // to test.
        if (code != ITEM_HYPER_P1 && code != ITEM_HYPER_P2) continue;
        // An unstarted item will load its path word first, a started one its path_next byte, so
        // the test covers the offset path_load will use next.
        const std::uint16_t offset = (flags & ITEM_STARTED) ? b(r, it::path_next) : w(r, it::path);
        if (!course_offset_valid(offset)) return false;
    }
    return true;
}
