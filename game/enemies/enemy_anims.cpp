// Enemy animation slots: small looping damage animations that follow an owner entity, and the
// sweep that frees the entities released during the frame.
#include <array>
#include <cstring>

#include "game/bosses/boss_state.hpp"
#include "game/enemies/enemies.hpp"
#include "game/enemies/enemies_local.hpp"
#include "game/play/random.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/video/sprite_entry.hpp"

// Runs a fixed pool of looping animations that sit at an offset from an owner entity. A slot's
// list of hp thresholds releases entries through enemy_anim_spawn, which claims a record whose
// word0 is zero and has it filled. enemy_anims_update then walks the pool, frees records whose
// owner is gone, moves the others through their sequence and draws them. The pool's count must
// match the records with a nonzero word0, because the walk ends once it has handled that many.
// Arguments and results travel in the reg_ globals and cond_flag.
EnemyAnimPool g_enemy_anims;

namespace {

constexpr std::size_t ANIM_COUNT = std::size(EnemyAnimPool{}.anims);
// These flags lie outside bits 2 to 6 of word0, which hold the kind, so setting one does not
// change which frame table is used.
constexpr std::uint16_t ANIM_LAST = 0x80, ANIM_OWNER_DRAW = 0x100, ANIM_DETACHED = 0x200;

// Definitions by kind code / 4: word 0, offsets (long, short), sprite word, its low byte,
// countdown, start index. Codes 24 and 28 are zero-filled storage.
struct AnimDefinition {
    // The filled definitions have the top bit set, which keeps word0 nonzero even for kind 0; a
    // record with word0 zero counts as free.
    std::uint16_t word0;
    std::int16_t dy, dx;
    std::uint16_t sprite_word, low_byte, countdown;
    std::int16_t start_index;
};
constexpr std::array<AnimDefinition, 8> anim_definitions{{
    {0x8000, -1024, -512, 0x0410, 0x001E, 180, 12},
    {0x8004, -1536, -768, 0x0618, 0x001E, 180, 12},
    {0x8008, -2048, -1280, 0x0828, 0x001E, 180, 28},
    {0x800C, -1024, -512, 0x0410, 0x001E, 180, 12},
    {0x8010, -1536, -1024, 0x0620, 0x001E, 180, 12},
    {0x8014, -2048, -1536, 0x0830, 0x001E, 180, 28},
    {},
    {},
}};

// Frame tables: the sprite code of frame f (the sprite word of every frame is 0).
struct FrameTable {
    std::uint16_t first_code;  // the code of frame 0; later frames count down
    std::int16_t last_index;   // 12 for four frames, 28 for eight
};
constexpr FrameTable frame_a{0x13DB, 12}, frame_b{0x13D3, 12}, frame_c{0x13C7, 28};
constexpr FrameTable frame_d{0x13DF, 12}, frame_e{0x13D7, 12}, frame_f{0x13CF, 28};
constexpr std::array<const FrameTable*, 6> frame_tables{&frame_a, &frame_b, &frame_c, &frame_d, &frame_e, &frame_f};

// The frame table of the kind bits; null for kinds that keep their frame.
const FrameTable* frame_table_of(unsigned kind_bits) {
    // Kinds 10 to 15 share the tables of 0 to 5, so 12 plays the same frames as 2.
    if (kind_bits < 6) return frame_tables[kind_bits];
    if (kind_bits >= 10 && kind_bits < 16) return frame_tables[kind_bits - 10];
    return nullptr;
}

constexpr std::array<Routine, 6> anim_draw_routines{entity_draw_layer2, entity_draw_layer1, entity_draw_layer2,
                                                   entity_draw_layer3, entity_draw_layer4, entity_draw_layer5};

const AnimDefinition& definition_of(std::uint16_t code) {
    // Codes go up in fours: 12 picks entry 3, while 14 (not a multiple) and 32 (past the table)
    // are rejected.
    if ((code & 3) != 0 || code / 4 >= anim_definitions.size()) pc_arcade_address_invalid(code);
    return anim_definitions[code / 4];
}

void anim_free(EnemyAnim& anim) {
    std::memset(&anim, 0, sizeof anim);
    --g_enemy_anims.count;
}

// Fills the record from the sequence; false when the code names a zero definition, which
// starts nothing (the record is left as it was).
bool anim_fill(EnemyAnim& anim, const std::uint16_t* sequence, std::uint32_t owner, std::uint32_t offset,
               std::uint32_t flags) {
    const AnimDefinition& def = definition_of(sequence[0]);
    if (def.word0 == 0) return false;
    ++sequence;
    const auto* owner_entity = static_cast<const EnemyEntity*>(pc_arcade_address_decode(owner));
    const std::uint16_t detached = anim.word0 & ANIM_DETACHED;
    // The pointer has already moved on, so this looks at the code after the current one. A
    // negative word there marks the current definition as the last, and its loop then runs without
    // a countdown.
    anim.word0 = static_cast<std::uint16_t>(def.word0 | (static_cast<std::int16_t>(sequence[0]) < 0 ? ANIM_LAST : 0));
    anim.word0 |= detached;
    anim.y = owner_entity != nullptr ? owner_entity->y : 0;
    anim.x = owner_entity != nullptr ? owner_entity->x : 0;
    anim.sprite_dy = def.dy;
    anim.sprite_dx = def.dx;
    anim.sprite_word = def.sprite_word;
    arcade_long_set(anim.owner, owner);
    arcade_long_set(anim.offset, offset);
    arcade_long_set(anim.spawn_flags, flags);
    std::uint8_t flag_byte = static_cast<std::uint8_t>(flags);
    if ((flag_byte & 0x80) != 0) flag_byte = static_cast<std::uint8_t>(~flag_byte);
    // A mirror bit that is set stays set only if the random bit comes up nonzero. With 0x60 and
    // draws of 1 then 0, 0x20 survives and 0x40 is cleared. The unrolled flags are what
    // spawn_flags keeps, so a restart draws again.
    for (const std::uint8_t mirror : {std::uint8_t{0x20}, std::uint8_t{0x40}}) {
        if ((flag_byte & mirror) == 0) continue;
        rng_next_bit();
        if (reg_w(reg_d0) == 0) flag_byte ^= mirror;
    }
    arcade_byte_write(&anim, 28, static_cast<std::uint8_t>(def.low_byte));
    arcade_byte_write(&anim, 29, flag_byte);
    arcade_long_set(anim.sequence, enemy_link_pack(sequence));
    anim.countdown = def.countdown;
    anim.frame_index = static_cast<std::int16_t>(def.start_index - g_enemy_anims.stagger);
    // Stagger cycles 0, 12, 8, 4, so four fills in a row with start index 12 begin at 12, 0, 4 and
    // 8 and do not animate in step.
    g_enemy_anims.stagger = static_cast<std::uint16_t>(g_enemy_anims.stagger == 0 ? 12 : g_enemy_anims.stagger - 4);
    return true;
}

void anim_step_frame(EnemyAnim& anim, const FrameTable& table) {
    std::int16_t index = anim.frame_index;
    if (index < 0 || index > table.last_index) index = table.last_index;
    anim.frame_word = 0;
    // The index falls by 4 a step while the code rises: frame_a gives 0x13D8 at index 12, 0x13D9
    // at 8, up to 0x13DB at 0, then wraps to 12.
    anim.frame_code = static_cast<std::uint16_t>(table.first_code - (index & ~3) / 4);
    index = static_cast<std::int16_t>(index - 4);
    anim.frame_index = index < 0 ? table.last_index : index;
}

bool owner_gone(const EnemyAnim& anim) {
    const auto* owner = enemy_link_unpack<const EnemyEntity>(anim.owner);
    if (owner == nullptr) return true;
    // One condition is enough: the owner is no longer live, its 0x80 flag is set, or the boss byte
    // has its top bit set.
    return (owner->flags & ENTITY_LIVE) == 0 || (owner->flags & 0x80) != 0 || (boss_present_b1() & 0x80) != 0;
}

// Refills the record in place from the next code, with the same owner, offset and spawn flags. A
// missing sequence or a code with a zero definition frees it instead, so callers must test word0
// afterwards.
void anim_restart(EnemyAnim& anim) {
    const auto* sequence = enemy_link_unpack<const std::uint16_t>(anim.sequence);
    if (sequence == nullptr ||
        !anim_fill(anim, sequence, arcade_long_get(anim.owner), arcade_long_get(anim.offset),
                   arcade_long_get(anim.spawn_flags)))
        anim_free(anim);
}

void anim_draw(EnemyAnim& anim) {
    const auto* owner = enemy_link_unpack<const EnemyEntity>(anim.owner);
    // Both coordinates are added as one 32-bit number, so a carry out of x lifts y by one: x
    // 0x0800 plus 0xFF00 gives x 0x0700 and y + 1.
    const std::uint32_t position =
        (owner != nullptr ? (static_cast<std::uint32_t>(static_cast<std::uint16_t>(owner->y)) << 16) |
                                static_cast<std::uint16_t>(owner->x)
                          : 0u) +
        arcade_long_get(anim.offset);
    anim.y = static_cast<std::int16_t>(position >> 16);
    anim.x = static_cast<std::int16_t>(position);
    std::uint16_t code = static_cast<std::uint16_t>(arcade_long_get(anim.spawn_flags) >> 16);
    if ((anim.word0 & ANIM_OWNER_DRAW) != 0 && owner != nullptr)
        code = static_cast<std::uint16_t>((code & 0xFF00) | arcade_byte_read(owner, ENTITY_OWN));
    if (code >= anim_draw_routines.size()) pc_arcade_address_invalid(4u * code);
    reg_a6 = reinterpret_cast<std::uint8_t*>(&anim);
    call_routine(anim_draw_routines[code]);
}

// Releases list entries in order until a threshold lies below the current value, so thresholds
// must be stored in falling order. With hp 50 and thresholds 80, 60 and 30, the first two spawn
// and 30 waits. The cursor stays on the waiting entry for the next call.
void spawn_from_list(bool long_thresholds) {
    auto& slot = *reinterpret_cast<EnemySlot*>(reg_a5);
    const auto* entity = reinterpret_cast<const EnemyEntity*>(reg_a6);
    const std::int32_t value = static_cast<std::int32_t>(reg_d0);
    for (;;) {
        const auto* words = enemy_link_unpack<const std::uint16_t>(slot.anim_cursor);
        if (words == nullptr || static_cast<std::int16_t>(words[0]) < 0) break;
        std::size_t threshold_words = 1;
        if (long_thresholds) {
            const auto threshold = static_cast<std::int32_t>((static_cast<std::uint32_t>(words[0]) << 16) | words[1]);
            if (threshold < value) break;
            threshold_words = 2;
        } else if (words[0] < static_cast<std::uint16_t>(entity->hp)) {
            break;
        }
        arcade_long_set(slot.anim_cursor, enemy_link_pack(words + threshold_words));
        reg_a1 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(words + threshold_words));
        // The spawn writes its slot number into reg_d0, which would otherwise destroy the caller's
        // value.
        const std::uint32_t saved_d0 = reg_d0;
        enemy_anim_spawn();
        reg_d0 = saved_d0;
    }
    cond_flag = 0;
}

}  // namespace

void enemy_anims_clear() { std::memset(&g_enemy_anims, 0, sizeof g_enemy_anims); }

void enemy_anims_spawn_listed() { spawn_from_list(false); }
void enemy_anims_spawn_listed_long() { spawn_from_list(true); }

void enemy_anim_spawn() {
    auto& slot = *reinterpret_cast<EnemySlot*>(reg_a5);
    const auto* entry = reinterpret_cast<const std::uint16_t*>(reg_a1);
    // The cursor passes the six-word entry before a record is looked for, so an entry met by a
    // full pool is skipped, not retried.
    arcade_long_set(slot.anim_cursor, enemy_link_pack(entry + 6));
    for (std::size_t i = 0; i < ANIM_COUNT; ++i) {
        EnemyAnim& anim = g_enemy_anims.anims[i];
        if (anim.word0 != 0) continue;
        reg_set_w(reg_d0, static_cast<std::uint16_t>(ANIM_COUNT - 1 - i));
        reg_a0 = reinterpret_cast<std::uint8_t*>(&anim);
        reg_a2 = static_cast<std::uint8_t*>(
            pc_arcade_address_decode((static_cast<std::uint32_t>(entry[4]) << 16) | entry[5]));
        reg_d1 = arcade_long_get(slot.first_entity);
        reg_d2 = (static_cast<std::uint32_t>(entry[0]) << 16) | entry[1];
        reg_d3 = (static_cast<std::uint32_t>(entry[2]) << 16) | entry[3];
        const std::uint16_t count_before = g_enemy_anims.count;
        ++g_enemy_anims.count;
        enemy_anim_init();
        // Init leaves word0 zero when there is no sequence or its definition is zero; the record
        // is then still free and must not be counted.
        if (anim.word0 == 0) g_enemy_anims.count = count_before;
        cond_flag = 0;
        return;
    }
    reg_set_w(reg_d0, 0xFFFF);
    cond_flag = 1;
}

void enemy_anim_init() {
    auto& anim = *reinterpret_cast<EnemyAnim*>(reg_a0);
    const auto* sequence = reinterpret_cast<const std::uint16_t*>(reg_a2);
    if (sequence == nullptr) return;
    anim_fill(anim, sequence, reg_d1, reg_d2, reg_d3);
}

void enemy_anims_update() {
    // Released entities are cleared before the walk, so animations attached to them find the owner
    // dead in this same call.
    for (EnemyEntity& entity : g_enemy_entities) {
        const std::uint8_t flag_byte = entity_flag_byte(&entity);
        if (flag_byte >= 1 && flag_byte <= 0x7F) entity.flags = 0;
    }
    // The count as the frame found it: records freed in the walk still count as handled.
    const std::uint16_t live = g_enemy_anims.count;
    std::uint16_t handled = 0;
    for (std::size_t i = 0; i < ANIM_COUNT && handled < live; ++i) {
        EnemyAnim& anim = g_enemy_anims.anims[i];
        if (anim.word0 == 0) continue;
        ++handled;
        if ((anim.word0 & ANIM_DETACHED) == 0 && owner_gone(anim)) {
            anim_free(anim);
            continue;
        }
        // Owner checks run on each call, but countdown, frame step and drawing wait for a nonzero
        // g_frame_mod2.
        if (g_frame_mod2 == 0) continue;
        if ((anim.word0 & ANIM_LAST) == 0 && --anim.countdown == 0) {
            anim_restart(anim);
            if (anim.word0 == 0) continue;
        }
        const unsigned kind_bits = (anim.word0 >> 2) & 31u;
        if (kind_bits >= 20) continue;
        if (const FrameTable* table = frame_table_of(kind_bits)) anim_step_frame(anim, *table);
        anim_draw(anim);
    }
    reg_set_w(reg_d7, handled);
}
