/*
 * Reads the console clock through the disc drive library and turns its packed decimal fields into
 * plain numbers.
 */
#include "game/saves/clock.hpp"

#include "platform/disc/cdvd.hpp"

namespace {

std::uint8_t from_packed_decimal(std::uint8_t value) {
    // The high four bits count tens: 0x59 gives 5 * 10 + 9 = 59.
    return static_cast<std::uint8_t>((value >> 4) * 10 + (value & 0x0F));
}

}  // namespace

int clock_read(std::uint8_t* out) {
    CdClock clock{};
    if (sceCdReadClock(&clock) == 0) return clock.stat;
    out[0] = from_packed_decimal(clock.month);
    out[1] = from_packed_decimal(clock.day);
    out[2] = from_packed_decimal(clock.hour);
    out[3] = from_packed_decimal(clock.minute);
    out[4] = from_packed_decimal(clock.second);
    return 0;
}
