/*
 * Holds the effects' layer draw table and turns packed frame-list links into host addresses.
 */
#include "game/enemies/effects.hpp"

#include "game/enemies/effects_local.hpp"
#include "game/enemies/effects_tables.hpp"
#include "game/runtime/video/sprite_entry.hpp"
#include "platform/host/arcade_address.hpp"

constinit const std::array<Routine, 5> effect_draw_routines{entity_draw_layer1, entity_draw_layer2,
                                                            entity_draw_layer3, entity_draw_layer4,
                                                            entity_draw_layer5};

std::uintptr_t effect_link_address(ArcadeLong link) {
    const std::uint32_t packed = arcade_long_get(link);
    // Links count from one, so 0 means none: 1 is the image's first byte and pc_arcade_image_size
    // its last.
    if (packed == 0 || packed > pc_arcade_image_size) return 0;
    return static_cast<std::uintptr_t>(pc_arcade_image_base + packed - 1);
}
