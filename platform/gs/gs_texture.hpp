#pragma once
// Graphics memory: one linear image per block address, fed by image transfers, and the caches
// that turn a TEX0/TEXA pair into an SDL texture. The store is part of the quick savestate.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/gs/gs_vocabulary.hpp"

struct SDL_IOStream;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

// The console library's descriptor of one image transfer: six 128-bit words as twelve 64-bit
// halves. Only the low halves of words 1 (BITBLTBUF), 2 (TRXPOS) and 3 (TRXREG) carry values.
struct alignas(16) GsLoadImage {
    std::uint64_t words[12];
};
static_assert(sizeof(GsLoadImage) == 96);

// Stores one transfer. True when stored (also when nothing changed), false when refused (the
// store is then unchanged).
bool pc_gs_texture_upload(const GsLoadImage* descriptor, const void* pixels);
// The texture to draw with for TEX0/TEXA, owned by the caches, or nullptr. vertices are the
// primitive's queued vertices with texel coordinates; vertex_count 2 or 3 lets small indexed
// sprites use their own sub-rectangle textures, 0 never. linear is TEX1's MMAG.
// The drawing gives a texture its blend and scale modes only where they differ from those it last
// gave it: callers leave them as they find them.
SDL_Texture* pc_gs_texture_get(SDL_Renderer* renderer, std::uint64_t tex0, std::uint64_t texa,
                               const SDL_Vertex* vertices, int vertex_count, bool linear);
// Destroys every cached texture and frees every image.
void pc_gs_textures_reset();
// Writes the image store to stream; true on success.
bool pc_gs_textures_save(SDL_IOStream* stream);
// Replaces the image store with the one in store (exactly what pc_gs_textures_save wrote: nothing
// may follow the end marker); true on success. On failure the current store and caches are
// untouched. The whole store is checked before anything is replaced; a cached texture whose image
// (and colour table) the new store holds unchanged stays converted, and an image buffer of the
// same size is written over rather than made anew.
bool pc_gs_textures_load(std::span<const std::uint8_t> store);
// Reads an image store as pc_gs_textures_load does and answers whether that would take it; the
// current store and caches are untouched either way.
bool pc_gs_textures_check(std::span<const std::uint8_t> store);
// The block and shape of each image of a store that pc_gs_textures_check accepted, in store order.
struct GsImageShape {
    std::uint32_t block, psm, width, height;
};
std::vector<GsImageShape> pc_gs_textures_shapes(std::span<const std::uint8_t> store);
