#pragma once
// Helpers of the enemy engine's own files: packing and unpacking of the links the records hold.

#include <cstdint>

#include "game/runtime/arcade_long.hpp"
#include "game/runtime/registers.hpp"
#include "platform/host/arcade_address.hpp"

// A null pointer packs to 0; anything else must lie in the module image.
inline std::uint32_t enemy_link_pack(const void* address) {
    return address == nullptr ? 0 : pc_arcade_address_encode(address);
}
inline std::uint32_t enemy_routine_pack(Routine routine) {
    return enemy_link_pack(reinterpret_cast<const void*>(routine));
}
template <class T = std::uint8_t>
T* enemy_link_unpack(ArcadeLong link) {
    return static_cast<T*>(pc_arcade_address_decode(arcade_long_get(link)));
}
inline Routine enemy_routine_unpack(ArcadeLong link) {
    return reinterpret_cast<Routine>(pc_arcade_address_decode(arcade_long_get(link)));
}
