#pragma once
// Internals of the score pickups that the stars, the bees and the data share: record access,
// the free of a record, the draw through the record's draw link and the star sizes.

#include <cstddef>
#include <cstdint>

#include "game/play/pickups.hpp"
#include "game/runtime/arcade_long.hpp"

namespace pickups_detail {

inline std::uint16_t w(const std::uint8_t* r, std::size_t off) { return arcade_word_read(r, off); }
inline void w_set(std::uint8_t* r, std::size_t off, std::uint16_t v) { arcade_word_write(r, off, v); }
inline std::uint8_t b(const std::uint8_t* r, std::size_t off) { return arcade_byte_read(r, off); }
inline void b_set(std::uint8_t* r, std::size_t off, std::uint8_t v) { arcade_byte_write(r, off, v); }
inline std::uint32_t l(const std::uint8_t* r, std::size_t off) { return arcade_long_read(r, off); }
inline void l_set(std::uint8_t* r, std::size_t off, std::uint32_t v) { arcade_long_write(r, off, v); }

// Flag word 0, y 0, one live record less.
void record_free(std::uint8_t* r);
// The ground star's and ground bee's draw: the routine the record's +40 links, none for 0.
void record_draw_by_link(std::uint8_t* r);
// The value display's step of a star or bee (reg_a6 = r): drift, growth, hold, shrink and the
// draw; false when it freed the record (nothing drawn then).
bool pickup_display_step(std::uint8_t* r);
// The tally, value and look of a star size.
struct StarSize {
    bool large_tally;
    std::uint16_t count;
    std::uint32_t value;
    std::uint16_t set, index;
    Routine sound;
    std::uint32_t first_code, last_code;
    std::int16_t y_limit;
};
extern const StarSize star_small, star_medium, star_large, star_huge, star_ground_small, star_ground_large;
// The packed link of a draw-layer code's routine, 0 for an empty or unknown slot.
std::uint32_t draw_link_for_code(std::uint16_t code);

}  // namespace pickups_detail
