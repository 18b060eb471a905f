// The battleship's templates, damage-animation list, sinking explosions and twin muzzles.
#include <array>
#include <cstdint>

#include "game/enemies/battleships.hpp"
#include "game/tables/table_checks.hpp"

namespace {


constexpr std::array<std::uint16_t, D_00257C10.size()> battleship_tables() {
    std::array<std::uint16_t, D_00257C10.size()> t{};
    const std::uint16_t rows[7][14] = {
        // E0 bow hull box, E1 stern hull box: hittable air targets.
        {0xA001, 0xFC00, 0xFD00, 0, 0x02D3, 0x0418, 0x1B80, 0xFC00, 0x0A00, 0x0A00, 0x7FFF, arcade_byte_pair(0, 0x10), 0, 0},
        {0xA001, 0xFC00, 0xFD00, 0, 0x02D3, 0x0418, 0x0800, 0x1D00, 0x0380, 0x0380, 0x7FFF, arcade_byte_pair(0, 0x10), 0, 0},
        // E2 to E5: the turrets, live but never hittable.
        {0x8000, 0xFA00, 0xFC00, 0, 0x02D3, 0x0620, 0x0400, 0x0400, 0x0400, 0x0400, 0x0800, arcade_byte_pair(0, 0x10), 0, 0},
        {0x8000, 0xFA00, 0xFC00, 0, 0x02D3, 0x0620, 0x0400, 0x0400, 0x0400, 0x0400, 0x0800, arcade_byte_pair(0, 0x10), 0, 0},
        {0x8000, 0xFA00, 0xFC00, 0, 0x02D3, 0x0620, 0x0600, 0x0600, 0x0600, 0x0600, 0x0A00, arcade_byte_pair(0, 0x10), 0, 0},
        {0x8000, 0xFA00, 0xFC00, 0, 0x02D3, 0x0620, 0x0400, 0x0400, 0x0400, 0x0400, 0x0600, arcade_byte_pair(0, 0x10), 0, 0},
        // E6: the gunnery state record, bytes +6 to +31.
        {0x8000, arcade_byte_pair(0, 0x20), arcade_byte_pair(0, 0x30), arcade_byte_pair(0x20, 0x20), arcade_byte_pair(0, 0x08), arcade_byte_pair(3, 0), arcade_byte_pair(0x20, 0x10),
         arcade_byte_pair(0, 0), arcade_byte_pair(3, 0), 0, 0, arcade_byte_pair(0x10, 0), 0, 0},
    };
    std::size_t w = 0;
    for (const auto& row : rows)
        for (const std::uint16_t word : row) t[w++] = word;
    // Damage total thresholds and offsets (long, short).
    const std::int32_t thresholds[BATTLESHIP_DAMAGE_ANIMS] = {0x2A00, 0x2000, 0x1000, 0x1000};
    const std::int16_t offsets[BATTLESHIP_DAMAGE_ANIMS][2] = {
        {-0x0C00, 0}, {-0x0100, 0}, {0x0E00, 0x0600}, {0x0E00, -0x0600}};
    for (std::size_t i = 0; i < BATTLESHIP_DAMAGE_ANIMS; ++i) {
        t[w++] = static_cast<std::uint16_t>(thresholds[i] >> 16);
        t[w++] = static_cast<std::uint16_t>(thresholds[i]);
        t[w++] = static_cast<std::uint16_t>(offsets[i][0]);
        t[w++] = static_cast<std::uint16_t>(offsets[i][1]);
        t[w++] = 0x0010;
        t[w++] = 0xFFBF;
        w += 2;  // the code sequence link
    }
    t[w] = 0xFFFF;
    return t;
}

}  // namespace

constinit std::array<std::uint16_t, BATTLESHIP_TEMPLATE_WORDS + 8 * BATTLESHIP_DAMAGE_ANIMS + 1> D_00257C10 =
    slot_placeholders_stamp(battleship_tables(),
                            {BATTLESHIP_DAMAGE_LINK_AT, BATTLESHIP_DAMAGE_ENTRY_BYTES, BATTLESHIP_DAMAGE_ANIMS});

// Code 24 names a zero definition: a sequence that starts nothing.
const std::array<std::uint16_t, 2> D_0028C0DC{0x0018, 0xFFFF};
const std::array<std::uint16_t, 2> D_0028C0D8{0x0018, 0xFFFF};

const std::array<std::uint16_t, 6 * 6 + 1> D_00257D20{
    5, 0x0D, 0, static_cast<std::uint16_t>(-0x2000), 0x0400, 0,
    4, 0x85, 0, static_cast<std::uint16_t>(-0x1400), static_cast<std::uint16_t>(-0x0400), 0,
    3, 0x85, 0, static_cast<std::uint16_t>(-0x0800), 0x0400, 0,
    2, 0x0D, 0, 0x0400, static_cast<std::uint16_t>(-0x0400), 0,
    1, 0x0D, 0, 0x1000, 0x0400, 0,
    0, 0x85, 0, 0x1C00, static_cast<std::uint16_t>(-0x0400), 0,
    0xFFFF,
};

// Entries 0, 8, 16 and 24 only; the others are zero (muzzles at the turret's centre).
const TwinOffset g_direction_twin_offsets_400[DIRECTION_SPRITES] = {
    {{{1024, -320}, {1024, 320}}}, {}, {}, {}, {}, {}, {}, {},
    {{{192, 896}, {-512, 896}}},   {}, {}, {}, {}, {}, {}, {},
    {{{-1088, 320}, {-1088, -320}}}, {}, {}, {}, {}, {}, {}, {},
    {{{-512, -896}, {192, -896}}},  {}, {}, {}, {}, {}, {}, {},
};
