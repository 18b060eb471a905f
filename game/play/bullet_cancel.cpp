// The bullet cancel: the requests that set the cancel's timer and kind, the credit sweep that pays
// the players for every live bullet, and the update step that applies a running cancel to the
// pool (plain: the bullets fade and leave nothing; kind 0 or a hyper kind: each becomes a star).
#include "game/play/bullets.hpp"

#include "game/bosses/boss_state.hpp"
#include "game/play/bullets_local.hpp"
#include "game/play/pickups.hpp"
#include "game/play/players.hpp"
#include "game/play/scores.hpp"

namespace {

// Starts, pays for and carries out the cancelling of enemy bullets, in two stages. A request
// writes the timer and kind into the bullet block, unless a hyper cancel is running, and may then
// pay the players at once through the sweep. The bullets themselves change later, when
// bullets_cancel_update finds the timer set. Arguments travel in the register cells: the sweep
// takes its credit bits from reg_d1 and ends by reloading the registers from bank 1, so bank1_save
// has to come before it.
constexpr std::int16_t KIND_PLAIN = -1, KIND_STARS = 0;
constexpr std::uint16_t HYPER_KIND_FIRST = 32, HYPER_KIND_SPAN = 28;
constexpr std::uint32_t CREDIT_VALUE = 0x23;
#if !EMBER_EDITION
constexpr std::uint32_t CREDIT_VALUE_IVORY_CROWN = 0x46;
#endif

// One unsigned comparison covers kinds 32 to 60: kind 60 gives 28 and passes, while 0 gives 65504
// and -1 gives 65503, so the star and plain kinds fail.
bool hyper_cancel_running() {
    return g_bullet_cancel != 0 &&
           static_cast<std::uint16_t>(g_bullet_cancel_kind - HYPER_KIND_FIRST) <= HYPER_KIND_SPAN;
}

// The request's common head. false: refused, nothing changed.
bool request(std::int16_t kind) {
    cond_flag = 0;
    if (hyper_cancel_running()) {
        cond_flag = 1;
        return false;
    }
    g_bullet_cancel = 1;
    g_bullet_cancel_kind = kind;
    return true;
}

bool boss_fight_on() { return (boss_present_b1() & 0x02) != 0; }

bool alive(const std::uint16_t* player) {
    return (player[0] & PLAYER_IN_PLAY) != 0 && (player[0] & PLAYER_DESTROYED_FLAG) == 0;
}

// There is one bank and no stack, so a second save before the sweep's restore would lose the first
// caller's registers.
void bank1_save() {
    reg_save_d0 = reg_d0, reg_save_d1 = reg_d1, reg_save_d2 = reg_d2, reg_save_d3 = reg_d3;
    reg_save_d4 = reg_d4, reg_save_d5 = reg_d5, reg_save_d6 = reg_d6, reg_save_d7 = reg_d7;
    reg_save_a0 = reg_a0, reg_save_a1 = reg_a1, reg_save_a2 = reg_a2, reg_save_a3 = reg_a3;
    reg_save_a4 = reg_a4, reg_save_a5 = reg_a5, reg_save_a6 = reg_a6;
}

void bank1_restore() {
    reg_d0 = reg_save_d0, reg_d1 = reg_save_d1, reg_d2 = reg_save_d2, reg_d3 = reg_save_d3;
    reg_d4 = reg_save_d4, reg_d5 = reg_save_d5, reg_d6 = reg_save_d6, reg_d7 = reg_save_d7;
    reg_a0 = reg_save_a0, reg_a1 = reg_save_a1, reg_a2 = reg_save_a2, reg_a3 = reg_save_a3;
    reg_a4 = reg_save_a4, reg_a5 = reg_save_a5, reg_a6 = reg_save_a6;
}

// The sweep with fixed credit bits, every register kept through bank 1.
void sweep_with(std::uint8_t credit) {
    // The save comes before the credit bits go in, so the restore gives the caller back its own
    // reg_d1.
    bank1_save();
    reg_set_b(reg_d1, credit);
    bullets_cancel_sweep();
}

void player_cancel(std::uint8_t credit) {
    if (!request(KIND_PLAIN)) return;
    if (boss_fight_on()) {
        bullet_cancel_skip();
        return;
    }
    sweep_with(credit);
    cond_flag = 0;
}

void flags_cancel(std::int16_t kind) {
    bullet_cancel_hyper_active();
    if (cond_flag) return;
    // The result can be ignored: the hyper test just above is the same one that request makes, so
    // it cannot refuse here.
    request(kind);
    if (boss_fight_on()) return;
    const std::uint8_t credit = reg_b(reg_d1);
    sweep_with(credit);
    cond_flag = 0;
}

#if !EMBER_EDITION
// The star of a converted bullet: the first free of the first 70 pickup records. keeps: reg_d7
// (through g_bullet_spawn_saved_d7) and reg_a0.
void convert_to_star(std::uint8_t* bullet, std::int16_t kind) {
    g_bullet_spawn_saved_d7 = reg_d7;
    D_0028DE90 = reg_d7;
    D_0028DE8C = reg_a0;
    reg_set_w(reg_d0, static_cast<std::uint16_t>(kind));
    reg_d1 = 0;
    reg_d2 = 0;
    reg_a6 = bullet;
    ScorePickup* pool = pickups_active_pool();
    for (std::size_t i = 0; i < PICKUP_SPAWN_SLOTS; ++i) {
        if (pool[i].flags != 0) continue;
        reg_a0 = reinterpret_cast<std::uint8_t*>(&pool[i]);
        // The count of records left after this one: slot 0 passes PICKUP_SPAWN_SLOTS - 1 and the
        // last slot passes 0.
        reg_set_w(reg_d7, static_cast<std::uint16_t>(PICKUP_SPAWN_SLOTS - 1 - i));
        pickup_spawn_init();
        cond_flag = 0;
        reg_d7 = g_bullet_spawn_saved_d7;
        return;
    }
    // No free record, and reg_d7 is unchanged on this path. bullets_cancel_update does not look at
    // cond_flag and frees the bullet anyway, so a full pool costs only the star.
    reg_a0 = D_0028DE8C;
    cond_flag = 1;
}
#else
void convert_to_star(std::uint8_t* bullet, std::int16_t kind) {
    g_bullet_spawn_saved_d7 = reg_d7;
    reg_set_w(reg_d0, static_cast<std::uint16_t>(kind));
    reg_a6 = bullet;
    bullet_cancel_to_pickup();
    reg_d7 = g_bullet_spawn_saved_d7;
}
#endif

}  // namespace

void bullet_cancel_begin() { request(KIND_PLAIN); }

void bullet_cancel_on_boss_hit() {
    if (request(KIND_PLAIN)) bullet_cancel_skip();
}

void bullet_cancel_for_alive_players() {
    if (!request(KIND_PLAIN)) return;
    bullet_cancel_credit_players();
    cond_flag = 0;
}

void bullet_cancel_by_player1() { player_cancel(CREDIT_P1); }
void bullet_cancel_by_player2() { player_cancel(CREDIT_P2); }
void bullet_cancel_with_flags() { flags_cancel(KIND_PLAIN); }
void bullet_cancel_with_flags_plain() { flags_cancel(KIND_STARS); }

void bullet_cancel_hyper_active() { cond_flag = hyper_cancel_running() ? 1 : 0; }

void bullet_cancel_credit_players() {
    if (boss_fight_on()) return;
    bullet_cancel_credit_alive();
}

void bullet_cancel_credit_alive() {
    bank1_save();
    std::uint8_t credit = 0;
    if (alive(g_player1)) credit |= CREDIT_P1;
    if (alive(g_player2)) credit |= CREDIT_P2;
    reg_set_b(reg_d1, credit);
    // The sweep has to run even with credit 0, when it pays nobody, because it is what restores
    // the saved registers.
    bullets_cancel_sweep();
}

void bullets_cancel_sweep() {
    std::uint32_t value = CREDIT_VALUE;
#if !EMBER_EDITION
    if (ivory_crown_active()) value = CREDIT_VALUE_IVORY_CROWN;
#endif
    // Copied out once, so the loop does not depend on reg_d1 surviving the score routines.
    const std::uint8_t credit = reg_b(reg_d1);
    for (const EnemyBullet& bullet : g_bullets.bullets) {
        if ((bullet.flags & BULLET_LIVE) == 0) continue;
        if (credit & CREDIT_P1) {
            reg_d0 = value;
            score_add_p1();
        }
        if (credit & CREDIT_P2) {
            reg_d0 = value;
            score_add_p2();
        }
    }
    bank1_restore();
}

void bullet_cancel_skip() {}

void bullets_cancel_update() {
    // The timer is read but not lowered here, so while it runs each call also catches bullets
    // fired since the last one.
    if (g_bullet_cancel == 0) return;
    const std::size_t limit = bullet_search_limit();
    const std::int16_t kind = g_bullet_cancel_kind;
    for (std::size_t i = 0; i < limit; ++i) {
        EnemyBullet& bullet = g_bullets.bullets[i];
        if ((bullet.flags & BULLET_LIVE) == 0) continue;
        reg_set_w(reg_d7, static_cast<std::uint16_t>(limit - 1 - i));
        if (kind < 0) {
            bullet.flags |= BULLET_CANCELLED;
            bullet.pickup_kind = -1;
            continue;
        }
        auto* b = reinterpret_cast<std::uint8_t*>(&bullet);
        convert_to_star(b, kind);
        // Set again because the reset frees whatever record reg_a6 points at. The reset comes
        // last, as it overwrites the flags and y of the bullet just handed to the pickup code.
        reg_a6 = b;
        bullet_slot_reset();
    }
}
