#pragma once
// The image store's tables, for the drawing code and the tests. Game code uses gs_texture.hpp.

#include <cstddef>
#include <cstdint>

#include <SDL3/SDL_blendmode.h>
#include <SDL3/SDL_rect.h>
#include <SDL3/SDL_surface.h>

#include "platform/gs/gs_texture.hpp"

// One image per block address.
struct GsImageSlot {
    std::uint8_t* pixels;  // width x height x bytes_per_pixel, rows of width pixels; none: empty
    std::uint32_t width, height;  // powers of two, 1 to 1024
    std::uint32_t psm;
    std::uint32_t bytes_per_pixel;
    std::uint32_t last_x, last_y, last_w, last_h;  // the most recent transfer into the slot
    std::uint32_t hash;   // MurmurHash3 of the most recent small indexed transfer's source
    std::uint64_t stamp;  // cache clock when the bytes last changed
};

// The blend and scale modes that the drawing last gave SDL for one texture, kept with the texture
// so that a batch drawn in the modes the texture already has sets neither. Cleared whenever a
// texture is made: a new texture may take a freed one's address, never its record.
struct GsTextureModes {
    SDL_BlendMode blend;
    SDL_ScaleMode scale;
    std::uint32_t known;  // 0 until the drawing first sets both
};

struct TextureCacheEntry {
    SDL_Texture* texture;  // streaming ARGB8888, or none (free)
    std::uint64_t key;     // TEX0 without CLD
    std::uint64_t texa;
    std::uint64_t use_stamp;
    SDL_Rect dirty;  // still to convert, image coordinates
    int width, height;  // the texture's size, kept to spare SDL a lookup per primitive
    GsTextureModes modes;
};

struct SpriteCacheEntry {
    SDL_Texture* texture;
    std::uint64_t key;
    std::uint64_t texa;
    std::uint64_t use_stamp;
    SDL_Rect dirty;
    std::uint8_t* copy;  // the sub-rectangle's index bytes, row after row
    std::uint32_t hash;
    std::uint64_t clut_stamp;
    SDL_Rect sub;
    std::uint64_t image_stamp;  // the image's change stamp when the copy last matched it
    int width, height;          // the texture's size
    GsTextureModes modes;
};

inline constexpr int gs_image_slot_count = 16384;
inline constexpr int gs_texture_cache_size = 48;
// The texels (four bytes each) that the texture cache may hold: a 4-bit image drawn under one
// colour table after another would otherwise keep a full-size copy per table, up to 48 of 4 MiB.
// The most either edition draws with in one frame is some 31 MiB.
inline constexpr std::size_t gs_texture_cache_budget_bytes = std::size_t{32} << 20;
inline constexpr int gs_sprite_groups = 32;
inline constexpr int gs_sprite_group_size = 8;

// A cached texture as the drawing samples it: the texture (none when refused, with SDL's error
// set), its size, and the record of its modes, which lives as long as the texture does.
struct GsDrawTexture {
    SDL_Texture* texture;
    int width, height;
    GsTextureModes* modes;
};
// pc_gs_texture_get with the texture's size and modes record.
GsDrawTexture pc_gs_texture_for_drawing(SDL_Renderer* renderer, std::uint64_t tex0, std::uint64_t texa,
                                        const SDL_Vertex* vertices, int vertex_count, bool linear);

const GsImageSlot& pc_gs_image_slot(std::uint32_t block);
const TextureCacheEntry& pc_gs_texture_cache_entry(int index);
const SpriteCacheEntry& pc_gs_sprite_cache_entry(int index);
std::uint64_t pc_gs_cache_clock();
// A frame begins: the textures used from now on are the frame's own, which the texture cache's
// budget does not free.
void pc_gs_textures_frame();
// Issues the drawing queued so far; the caches call it before they change or destroy a
// texture that queued geometry may use.
void pc_gs_flush_draws();
// For a call into SDL that failed: SDL's error becomes one that names the bound renderer and what
// it refused, followed by SDL's own reason. Returns false.
bool pc_gs_refused(const char* what);
// Bytes per stored pixel of a PSM code; 0 for formats the store refuses.
std::uint32_t pc_gs_psm_bytes(std::uint32_t psm);
