#include "platform/gs/gs_texture.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <vector>

#include <SDL3/SDL.h>

#include "platform/gs/gs_texture_local.hpp"
#include "platform/host/byte_io.hpp"

static_assert(std::endian::native == std::endian::little);

namespace {

constexpr std::uint32_t max_image_side = 1024;
// Small indexed transfers are hashed: the sprite cache finds a re-uploaded sprite by its hash.
constexpr std::uint32_t max_hashed_area = 65536;
constexpr std::uint16_t snapshot_end_marker = 0x4000;
// Block, format, width, height, the last transfer's x, y, w and h (16 bits each), the hash.
constexpr std::size_t snapshot_image_header_bytes = 20;

GsImageSlot images[gs_image_slot_count];
TextureCacheEntry textures[gs_texture_cache_size];
SpriteCacheEntry sprites[gs_sprite_groups * gs_sprite_group_size];
// One counter for the images' change stamps and the caches' use stamps.
std::uint64_t cache_clock;
// The clock when the current frame began: a texture used after it is drawn with in this frame.
std::uint64_t frame_clock;

bool psm_indexed(std::uint32_t psm) { return psm == gs_psm_t8 || psm == gs_psm_t4; }

// Whether every byte of bytes is a 4-bit index (0-15): 64 bytes a step, as a stored 4-bit image
// is as large as a megabyte and the quick load reads every one.
bool all_4bit(const std::uint8_t* bytes, std::size_t size) {
    std::size_t i = 0;
    for (; i + 64 <= size; i += 64) {
        std::uint64_t words[8];
        std::memcpy(words, bytes + i, sizeof words);
        const std::uint64_t any =
            words[0] | words[1] | words[2] | words[3] | words[4] | words[5] | words[6] | words[7];
        if ((any & 0xF0F0F0F0F0F0F0F0u) != 0) return false;
    }
    for (; i < size; ++i) {
        if (bytes[i] > 15) return false;
    }
    return true;
}

// The console's alpha runs 0 to 0x80; 0x80 and above are opaque.
std::uint8_t expand_alpha(std::uint32_t a) {
    return static_cast<std::uint8_t>((std::min<std::uint32_t>(a, 128) * 255 + 64) >> 7);
}

// One texel of the cache's textures (ARGB8888).
std::uint32_t rgba(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
    return b | (g << 8) | (r << 16) | (a << 24);
}

// A PSMCT16 pixel: 5 bits a channel, no low-bit fill; bit 15 chooses TA1, a black pixel may be
// transparent by AEM.
std::uint32_t convert_ct16(std::uint16_t p, std::uint64_t texa, bool tcc) {
    const std::uint32_t r = (p & 0x1Fu) << 3;
    const std::uint32_t g = ((p >> 5) & 0x1Fu) << 3;
    const std::uint32_t b = ((p >> 10) & 0x1Fu) << 3;
    std::uint32_t a = 255;
    if (tcc) {
        if (p & 0x8000u) {
            a = expand_alpha(gs_texa_ta1(texa));
        } else if (gs_texa_aem(texa) && p == 0) {
            a = 0;
        } else {
            a = expand_alpha(gs_texa_ta0(texa));
        }
    }
    return rgba(r, g, b, a);
}

std::uint16_t load_u16(const std::uint8_t* at) {
    std::uint16_t v = 0;
    std::memcpy(&v, at, sizeof v);
    return v;
}

void free_slot(GsImageSlot& slot) {
    SDL_free(slot.pixels);
    slot = GsImageSlot{};
}

void destroy_texture(SDL_Texture*& texture) {
    if (texture) {
        pc_gs_flush_draws();
        SDL_DestroyTexture(texture);
        texture = nullptr;
    }
}

// Builds the colour table of an indexed texture from its CLUT image; false when the image
// cannot serve as one.
bool build_colour_table(std::uint64_t tex0, std::uint64_t texa, std::uint32_t* table) {
    const GsImageSlot& clut = images[gs_tex0_cbp(tex0)];
    const std::uint32_t cpsm = gs_tex0_cpsm(tex0);
    if (!clut.pixels || clut.psm != cpsm || (cpsm != gs_psm_ct32 && cpsm != gs_psm_ct16)) return false;
    const std::uint32_t area = clut.width * clut.height;
    const bool t8 = gs_tex0_psm(tex0) == gs_psm_t8;
    std::uint32_t entries = 0;
    if (t8) {
        if (clut.width != 16 || area < 256) return false;
        entries = 256;
    } else {
        if (!((clut.width == 16 && area >= 24) || (clut.width == 8 && area >= 16))) return false;
        entries = 16;
    }
    const bool tcc = gs_tex0_tcc(tex0);
    for (std::uint32_t i = 0; i < entries; ++i) {
        // A 16-wide table is kept in the console's CSM1 order: bits 3 and 4 of the index swap.
        const std::uint32_t at = clut.width == 16 ? (i & ~0x18u) | ((i & 8u) << 1) | ((i & 0x10u) >> 1) : i;
        std::uint32_t colour = 0;
        if (cpsm == gs_psm_ct32) {
            const std::uint8_t* p = clut.pixels + at * 4;
            colour = rgba(p[0], p[1], p[2], expand_alpha(p[3]));
        } else {
            colour = convert_ct16(load_u16(clut.pixels + at * 2), texa, tcc);
        }
        if (!tcc) colour |= 0xFF000000u;
        table[i] = colour;
    }
    return true;
}

}  // namespace

namespace {

// Converts the dirty region of a cached texture from its image; true on success.
bool update_texture(SDL_Texture* texture, std::uint64_t key, std::uint64_t texa, SDL_Rect& dirty,
                    const GsImageSlot& image) {
    if (dirty.w <= 0 || dirty.h <= 0) return true;
    float tw = 0.0f;
    float th = 0.0f;
    if (!SDL_GetTextureSize(texture, &tw, &th)) return pc_gs_refused("a question about a texture");
    const SDL_Rect bounds{0, 0, std::min(static_cast<int>(tw), static_cast<int>(image.width)),
                          std::min(static_cast<int>(th), static_cast<int>(image.height))};
    SDL_Rect region{};
    if (!SDL_GetRectIntersection(&dirty, &bounds, &region)) {
        dirty = SDL_Rect{};
        return true;
    }

    const std::uint32_t psm = image.psm;
    const bool tcc = gs_tex0_tcc(key);
    std::uint32_t table[256];
    if (psm_indexed(psm) && !build_colour_table(key, texa, table)) {
        return SDL_SetError("Graphics: the colour table of a texture is missing or of the wrong shape");
    }

    pc_gs_flush_draws();
    void* locked = nullptr;
    int pitch = 0;
    if (!SDL_LockTexture(texture, &region, &locked, &pitch)) return pc_gs_refused("access to a texture's pixels");
    const std::uint32_t ta0 = expand_alpha(gs_texa_ta0(texa));
    const bool aem = gs_texa_aem(texa);
    for (int r = 0; r < region.h; ++r) {
        auto* out = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked) +
                                                     static_cast<std::ptrdiff_t>(r) * pitch);
        const std::size_t row = static_cast<std::size_t>(region.y + r) * image.width + static_cast<std::size_t>(region.x);
        const std::uint8_t* in = image.pixels + row * image.bytes_per_pixel;
        switch (psm) {
        case gs_psm_ct32:
            for (int i = 0; i < region.w; ++i, in += 4) {
                out[i] = rgba(in[0], in[1], in[2], tcc ? expand_alpha(in[3]) : 255u);
            }
            break;
        case gs_psm_ct24:
            for (int i = 0; i < region.w; ++i, in += 3) {
                std::uint32_t a = 255;
                if (tcc) a = aem && in[0] == 0 && in[1] == 0 && in[2] == 0 ? 0 : ta0;
                out[i] = rgba(in[0], in[1], in[2], a);
            }
            break;
        case gs_psm_ct16:
            for (int i = 0; i < region.w; ++i, in += 2) out[i] = convert_ct16(load_u16(in), texa, tcc);
            break;
        default:  // PSMT8 and PSMT4: one index per stored byte
            for (int i = 0; i < region.w; ++i) out[i] = table[in[i] & (psm == gs_psm_t4 ? 0x0Fu : 0xFFu)];
            break;
        }
    }
    SDL_UnlockTexture(texture);
    dirty = SDL_Rect{};
    return true;
}

// ARGB8888 is a format of every renderer, SDL's software renderer among them, which would keep
// a texture of another format twice (its own copy and the converted one) and convert each update.
SDL_Texture* create_streaming(SDL_Renderer* renderer, int w, int h) {
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!texture) pc_gs_refused("a texture");
    return texture;
}

std::uint32_t smallest_power_of_two(std::uint32_t n) { return std::bit_ceil(std::max<std::uint32_t>(n, 1)); }

std::size_t texel_bytes(const TextureCacheEntry& e) {
    return e.texture ? static_cast<std::size_t>(e.width) * static_cast<std::size_t>(e.height) * 4 : 0;
}

// Frees the least recently used textures of the texture cache until `wanted` more bytes fit in
// its budget; textures drawn with in the current frame stay, even past the budget.
void make_room(std::size_t wanted) {
    std::size_t held = 0;
    for (const TextureCacheEntry& e : textures) held += texel_bytes(e);
    while (held + wanted > gs_texture_cache_budget_bytes) {
        TextureCacheEntry* oldest = nullptr;
        for (TextureCacheEntry& e : textures) {
            if (e.texture && e.use_stamp <= frame_clock && (!oldest || e.use_stamp < oldest->use_stamp)) oldest = &e;
        }
        if (!oldest) return;
        held -= texel_bytes(*oldest);
        destroy_texture(oldest->texture);
        *oldest = TextureCacheEntry{};
    }
}

// True when the sprite entry's copy equals the image's bytes in its sub-rectangle.
bool copy_matches(const SpriteCacheEntry& e, const GsImageSlot& image) {
    const auto w = static_cast<std::size_t>(e.sub.w);
    for (int r = 0; r < e.sub.h; ++r) {
        const std::uint8_t* row = image.pixels + (static_cast<std::size_t>(e.sub.y + r) * image.width +
                                                  static_cast<std::size_t>(e.sub.x));
        if (std::memcmp(e.copy + static_cast<std::size_t>(r) * w, row, w) != 0) return false;
    }
    return true;
}

// The sprite cache: small indexed images re-uploaded into one block frame after frame keep a
// texture per content. Returns the entry, or nullptr with `served` false when the sprite path
// does not apply.
SpriteCacheEntry* sprite_texture(SDL_Renderer* renderer, std::uint64_t key, std::uint64_t texa,
                            const GsImageSlot& image, std::uint32_t cbp, const SDL_Vertex* vertices,
                            int vertex_count, bool linear, std::uint32_t tex_w, std::uint32_t tex_h,
                            bool& served) {
    served = false;
    const std::uint32_t x = image.last_x;
    const std::uint32_t y = image.last_y;
    const std::uint32_t right = x + image.last_w;
    const std::uint32_t bottom = y + image.last_h;
    if (right * bottom > max_hashed_area || right > tex_w || bottom > tex_h) return nullptr;
    const float m = linear ? 0.5f : 0.0f;
    for (int i = 0; i < vertex_count; ++i) {
        const SDL_FPoint uv = vertices[i].tex_coord;
        if (uv.x < static_cast<float>(x) + m || uv.x > static_cast<float>(right) - m ||
            uv.y < static_cast<float>(y) + m || uv.y > static_cast<float>(bottom) - m) {
            return nullptr;
        }
    }
    served = true;

    // One texel of border where the texture has room, for filtering at the edges.
    const int sx = static_cast<int>(x) - (x > 0 ? 1 : 0);
    const int sy = static_cast<int>(y) - (y > 0 ? 1 : 0);
    const int sr = static_cast<int>(right) + (right < tex_w ? 1 : 0);
    const int sb = static_cast<int>(bottom) + (bottom < tex_h ? 1 : 0);
    const SDL_Rect sub{sx, sy, sr - sx, sb - sy};

    const std::uint64_t clut_stamp = images[cbp].stamp;
    SpriteCacheEntry* group = &sprites[((image.hash ^ cbp) % gs_sprite_groups) * gs_sprite_group_size];
    SpriteCacheEntry* oldest = &group[0];
    for (int i = 0; i < gs_sprite_group_size; ++i) {
        SpriteCacheEntry& e = group[i];
        if (e.texture && e.hash == image.hash && e.clut_stamp == clut_stamp && e.key == key &&
            e.texa == texa && SDL_RectsEqual(&e.sub, &sub) &&
            // An image whose stamp has not moved since the copy last matched still matches.
            (e.image_stamp == image.stamp || copy_matches(e, image))) {
            e.image_stamp = image.stamp;
            e.use_stamp = ++cache_clock;
            return &e;
        }
        if (e.use_stamp < oldest->use_stamp) oldest = &e;
    }

    SpriteCacheEntry& e = *oldest;
    const std::size_t copy_bytes = static_cast<std::size_t>(sub.w) * static_cast<std::size_t>(sub.h);
    auto* copy = static_cast<std::uint8_t*>(SDL_realloc(e.copy, copy_bytes));
    if (!copy) return nullptr;
    e.copy = copy;
    for (int r = 0; r < sub.h; ++r) {
        std::memcpy(copy + static_cast<std::size_t>(r) * static_cast<std::size_t>(sub.w),
                    image.pixels + (static_cast<std::size_t>(sub.y + r) * image.width + static_cast<std::size_t>(sub.x)),
                    static_cast<std::size_t>(sub.w));
    }
    destroy_texture(e.texture);
    // Sized from the image's origin so that texel coordinates stay those of the whole image.
    e.width = static_cast<int>(smallest_power_of_two(static_cast<std::uint32_t>(sub.x + sub.w)));
    e.height = static_cast<int>(smallest_power_of_two(static_cast<std::uint32_t>(sub.y + sub.h)));
    e.texture = create_streaming(renderer, e.width, e.height);
    e.modes = GsTextureModes{};
    e.key = key;
    e.texa = texa;
    e.use_stamp = ++cache_clock;
    e.hash = image.hash;
    e.clut_stamp = clut_stamp;
    e.sub = sub;
    e.dirty = sub;
    e.image_stamp = image.stamp;
    if (!e.texture || !update_texture(e.texture, key, texa, e.dirty, image)) {
        destroy_texture(e.texture);
        return nullptr;
    }
    return &e;
}

}  // namespace

bool pc_gs_texture_upload(const GsLoadImage* descriptor, const void* pixels) {
    const std::uint64_t bitbltbuf = descriptor->words[2];
    const std::uint64_t trxpos = descriptor->words[4];
    const std::uint64_t trxreg = descriptor->words[6];
    const std::uint32_t dbp = gs_bitbltbuf_dbp(bitbltbuf);
    const std::uint32_t dbw = gs_bitbltbuf_dbw(bitbltbuf);
    const std::uint32_t psm = gs_bitbltbuf_dpsm(bitbltbuf);
    const std::uint32_t x = gs_trxpos_x(trxpos);
    const std::uint32_t y = gs_trxpos_y(trxpos);
    const std::uint32_t w = gs_trxreg_w(trxreg);
    const std::uint32_t h = gs_trxreg_h(trxreg);

    const std::uint32_t bpp = pc_gs_psm_bytes(psm);
    if (bpp == 0 || !pixels) return SDL_SetError("Graphics: an image upload in unsupported pixel format %u", psm);
    if (w == 0 || h == 0) return SDL_SetError("Graphics: an empty image upload");
    if (x + w > std::min(dbw * 64, max_image_side) || y + h > max_image_side) {
        return SDL_SetError("Graphics: an image upload of %ux%u at (%u, %u) runs past its buffer", w, h, x, y);
    }

    GsImageSlot& slot = images[dbp];
    bool changed = false;
    bool recreated = false;
    const bool same_psm = slot.pixels && slot.psm == psm;
    if (!same_psm || slot.width < x + w || slot.height < y + h) {
        std::uint32_t want_w = x + w;
        std::uint32_t want_h = y + h;
        if (same_psm) {
            want_w = std::max(want_w, slot.width);
            want_h = std::max(want_h, slot.height);
        }
        want_w = smallest_power_of_two(want_w);
        want_h = smallest_power_of_two(want_h);
        auto* fresh = static_cast<std::uint8_t*>(SDL_calloc(static_cast<std::size_t>(want_w) * want_h, bpp));
        if (!fresh) return false;
        if (same_psm) {
            for (std::uint32_t r = 0; r < slot.height; ++r) {
                std::memcpy(fresh + static_cast<std::size_t>(r) * want_w * bpp,
                            slot.pixels + static_cast<std::size_t>(r) * slot.width * bpp,
                            static_cast<std::size_t>(slot.width) * bpp);
            }
        }
        SDL_free(slot.pixels);
        slot = GsImageSlot{fresh, want_w, want_h, psm, bpp, 0, 0, 0, 0, 0, 0};
        changed = true;
        recreated = true;
    }
    slot.last_x = x;
    slot.last_y = y;
    slot.last_w = w;
    slot.last_h = h;

    const auto* src = static_cast<const std::uint8_t*>(pixels);
    if (psm_indexed(psm) && (x + w) * (y + h) <= max_hashed_area) {
        const std::size_t bytes = psm == gs_psm_t8 ? std::size_t{w} * h : (std::size_t{w} * h + 1) / 2;
        slot.hash = SDL_murmur3_32(src, bytes, 0);
    }

    if (psm == gs_psm_t4) {
        // Two pixels a byte, low nibble first, running on across rows.
        std::size_t nibble = 0;
        for (std::uint32_t r = 0; r < h; ++r) {
            std::uint8_t* row = slot.pixels + static_cast<std::size_t>(y + r) * slot.width + x;
            for (std::uint32_t j = 0; j < w; ++j, ++nibble) {
                const std::uint8_t b = src[nibble / 2];
                const auto index = static_cast<std::uint8_t>((nibble & 1) ? b >> 4 : b & 0x0F);
                if (row[j] != index) {
                    row[j] = index;
                    changed = true;
                }
            }
        }
    } else {
        const std::size_t row_bytes = static_cast<std::size_t>(w) * bpp;
        for (std::uint32_t r = 0; r < h; ++r, src += row_bytes) {
            std::uint8_t* row = slot.pixels + (static_cast<std::size_t>(y + r) * slot.width + x) * bpp;
            if (std::memcmp(row, src, row_bytes) != 0) {
                std::memcpy(row, src, row_bytes);
                changed = true;
            }
        }
    }
    if (!changed) return true;

    slot.stamp = ++cache_clock;
    const SDL_Rect transfer{static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h)};
    for (TextureCacheEntry& e : textures) {
        if (!e.texture) continue;
        // A re-created image may differ from the old one outside the transfer too (a change of
        // format starts from zeros): textures of the block convert it whole.
        if ((psm_indexed(gs_tex0_psm(e.key)) && gs_tex0_cbp(e.key) == dbp) || (recreated && gs_tex0_tbp0(e.key) == dbp)) {
            const GsImageSlot& image = images[gs_tex0_tbp0(e.key)];
            e.dirty = SDL_Rect{0, 0, static_cast<int>(image.width), static_cast<int>(image.height)};
        } else if (gs_tex0_tbp0(e.key) == dbp) {
            SDL_Rect merged{};
            SDL_GetRectUnion(&e.dirty, &transfer, &merged);
            e.dirty = merged;
        }
    }
    return true;
}

GsDrawTexture pc_gs_texture_for_drawing(SDL_Renderer* renderer, std::uint64_t tex0, std::uint64_t texa,
                                        const SDL_Vertex* vertices, int vertex_count, bool linear) {
    const GsImageSlot& image = images[gs_tex0_tbp0(tex0)];
    if (!image.pixels) {
        SDL_SetError("Graphics: a texture names an empty image at block %u", gs_tex0_tbp0(tex0));
        return {};
    }
    // CSM and CSA: only the first colour-table layout at offset 0 is served.
    if (gs_tex0_psm(tex0) != image.psm || gs_tex0_csm_csa(tex0) != 0) {
        SDL_SetError("Graphics: a texture's format or colour-table layout is not served");
        return {};
    }
    const std::uint32_t tex_w = std::min<std::uint32_t>(1u << gs_tex0_tw(tex0), image.width);
    const std::uint32_t tex_h = std::min<std::uint32_t>(1u << gs_tex0_th(tex0), image.height);
    const std::uint64_t key = tex0 & ~gs_tex0_cld_mask;

    if (vertex_count > 0 && psm_indexed(image.psm)) {
        bool served = false;
        SpriteCacheEntry* e = sprite_texture(renderer, key, texa, image, gs_tex0_cbp(tex0), vertices, vertex_count,
                                             linear, tex_w, tex_h, served);
        if (served) return e ? GsDrawTexture{e->texture, e->width, e->height, &e->modes} : GsDrawTexture{};
    }

    TextureCacheEntry* chosen = nullptr;
    TextureCacheEntry* oldest = &textures[0];
    for (TextureCacheEntry& e : textures) {
        if (e.texture && e.key == key && e.texa == texa) {
            chosen = &e;
            break;
        }
        if (e.use_stamp < oldest->use_stamp) oldest = &e;
    }
    if (!chosen) chosen = oldest;
    TextureCacheEntry& e = *chosen;
    if (!e.texture || e.key != key || e.texa != texa || e.width != static_cast<int>(tex_w) ||
        e.height != static_cast<int>(tex_h)) {
        destroy_texture(e.texture);
        make_room(static_cast<std::size_t>(tex_w) * tex_h * 4);
        e.texture = create_streaming(renderer, static_cast<int>(tex_w), static_cast<int>(tex_h));
        e.modes = GsTextureModes{};
        if (!e.texture) return {};
        e.key = key;
        e.texa = texa;
        e.width = static_cast<int>(tex_w);
        e.height = static_cast<int>(tex_h);
        e.dirty = SDL_Rect{0, 0, static_cast<int>(tex_w), static_cast<int>(tex_h)};
    }
    e.use_stamp = ++cache_clock;
    if (!update_texture(e.texture, key, texa, e.dirty, image)) return {};
    return GsDrawTexture{e.texture, e.width, e.height, &e.modes};
}

SDL_Texture* pc_gs_texture_get(SDL_Renderer* renderer, std::uint64_t tex0, std::uint64_t texa,
                               const SDL_Vertex* vertices, int vertex_count, bool linear) {
    return pc_gs_texture_for_drawing(renderer, tex0, texa, vertices, vertex_count, linear).texture;
}

void pc_gs_textures_reset() {
    for (TextureCacheEntry& e : textures) destroy_texture(e.texture);
    for (SpriteCacheEntry& e : sprites) {
        destroy_texture(e.texture);
        SDL_free(e.copy);
    }
    for (GsImageSlot& slot : images) free_slot(slot);
    std::fill(std::begin(textures), std::end(textures), TextureCacheEntry{});
    std::fill(std::begin(sprites), std::end(sprites), SpriteCacheEntry{});
    cache_clock = 0;
    frame_clock = 0;
}

void pc_gs_textures_frame() { frame_clock = cache_clock; }

bool pc_gs_textures_save(SDL_IOStream* stream) {
    std::uint8_t header[snapshot_image_header_bytes];
    for (std::uint32_t i = 0; i < gs_image_slot_count; ++i) {
        const GsImageSlot& s = images[i];
        if (!s.pixels) continue;
        ByteWriter{header}
            .u16le(static_cast<std::uint16_t>(i))
            .u16le(static_cast<std::uint16_t>(s.psm))
            .u16le(static_cast<std::uint16_t>(s.width))
            .u16le(static_cast<std::uint16_t>(s.height))
            .u16le(static_cast<std::uint16_t>(s.last_x))
            .u16le(static_cast<std::uint16_t>(s.last_y))
            .u16le(static_cast<std::uint16_t>(s.last_w))
            .u16le(static_cast<std::uint16_t>(s.last_h))
            .u32le(s.hash);
        if (SDL_WriteIO(stream, header, sizeof header) != sizeof header) return false;
        const std::size_t bytes = static_cast<std::size_t>(s.width) * s.height * s.bytes_per_pixel;
        if (SDL_WriteIO(stream, s.pixels, bytes) != bytes) return false;
    }
    ByteWriter{header}.u16le(snapshot_end_marker);
    return SDL_WriteIO(stream, header, 2) == 2;
}

namespace {

// One image record of a store, its pixels still in the store's bytes.
struct StoredImage {
    std::uint32_t block;
    GsImageSlot slot;  // pixels none
    const std::uint8_t* source;
};

// Reads an image store (exactly: nothing may follow its end marker) and checks every record;
// records (when given) receives them. No copy of any image is made.
bool read_image_store(std::span<const std::uint8_t> store, std::vector<StoredImage>* records) {
    std::vector<bool> seen(gs_image_slot_count);
    ByteReader r{store};
    for (;;) {
        const std::uint16_t index = r.u16le();
        if (!r.ok()) return false;
        if (index == snapshot_end_marker) break;
        if (index > snapshot_end_marker || seen[index]) {
            return SDL_SetError("The savestate's image store names block %u twice or out of range", index);
        }
        seen[index] = true;
        const std::uint16_t psm = r.u16le();
        const std::uint16_t width = r.u16le();
        const std::uint16_t height = r.u16le();
        const std::uint16_t x = r.u16le();
        const std::uint16_t y = r.u16le();
        const std::uint16_t w = r.u16le();
        const std::uint16_t h = r.u16le();
        const std::uint32_t hash = r.u32le();
        if (!r.ok()) return false;
        const std::uint32_t bpp = pc_gs_psm_bytes(psm);
        if (bpp == 0 || w == 0 || h == 0 || x + w > width || y + h > height || width > max_image_side ||
            height > max_image_side || !std::has_single_bit(static_cast<unsigned>(width)) ||
            !std::has_single_bit(static_cast<unsigned>(height))) {
            return SDL_SetError("The savestate's image at block %u has an invalid shape", index);
        }
        const std::size_t bytes = std::size_t{width} * height * bpp;
        const std::span<const std::uint8_t> source = r.view(bytes);
        if (!r.ok()) return false;
        // 4-bit indices pick from a 16-entry colour table.
        if (psm == gs_psm_t4 && !all_4bit(source.data(), bytes)) {
            return SDL_SetError("The savestate's 4-bit image at block %u holds an index above 15", index);
        }
        if (records) {
            records->push_back({index, GsImageSlot{nullptr, width, height, psm, bpp, x, y, w, h, hash, 1}, source.data()});
        }
    }
    return r.at_end();
}

std::size_t slot_bytes(const GsImageSlot& s) { return std::size_t{s.width} * s.height * s.bytes_per_pixel; }

// How the store's image at a block comes back in the new store: not at all or in another format
// or shape (kind gone), or alike with the rows first to last - 1 changed (none when equal). A load
// keeps one per block: rows fit 16 bits (an image is at most 1024 high), which keeps the table
// small.
struct ImageChange {
    enum Kind : std::int8_t { unknown, gone, alike } kind = unknown;
    std::uint16_t first = 0, last = 0;
};

const ImageChange& image_change(std::uint32_t block, const std::vector<StoredImage>& records, const std::vector<int>& incoming,
                                std::vector<ImageChange>& memo) {
    ImageChange& c = memo[block];
    if (c.kind != ImageChange::unknown) return c;
    const GsImageSlot& now = images[block];
    const int k = incoming[block];
    c.kind = ImageChange::gone;
    if (!now.pixels || k < 0) return c;
    const StoredImage& next = records[static_cast<std::size_t>(k)];
    if (now.psm != next.slot.psm || now.width != next.slot.width || now.height != next.slot.height) return c;
    c.kind = ImageChange::alike;
    const std::size_t row = std::size_t{now.width} * now.bytes_per_pixel;
    c.first = static_cast<std::uint16_t>(now.height);
    for (std::uint32_t r = 0; r < now.height; ++r) {
        if (std::memcmp(now.pixels + r * row, next.source + r * row, row) != 0) {
            if (c.first == now.height) c.first = static_cast<std::uint16_t>(r);
            c.last = static_cast<std::uint16_t>(r + 1);
        }
    }
    if (c.first == now.height) c.first = 0;
    return c;
}

bool unchanged(const ImageChange& c) { return c.kind == ImageChange::alike && c.first == c.last; }

// Replaces the store with the checked records, as pc_gs_textures_reset and a fresh store would,
// except that an image buffer of the same size is written over rather than made anew, and a
// cached texture whose image (and colour table) come back in the same format and shape stays,
// converted again only where its image changed (all of it when its table changed): a state loaded
// again and again does not convert the whole graphics memory each time. A sprite texture whose
// colour table comes back unchanged stays too, to be found again by its bytes. The kept textures
// count as the least recently used. False
// (store untouched) when a buffer cannot be allocated.
bool install_store(const std::vector<StoredImage>& records) {
    std::vector<std::uint8_t*> buffers(records.size(), nullptr);
    std::vector<bool> reused(gs_image_slot_count);
    std::vector<int> incoming(gs_image_slot_count, -1);
    for (std::size_t k = 0; k < records.size(); ++k) incoming[records[k].block] = static_cast<int>(k);
    for (std::size_t k = 0; k < records.size(); ++k) {
        const GsImageSlot& next = records[k].slot;
        const GsImageSlot& now = images[records[k].block];
        if (now.pixels && slot_bytes(now) == slot_bytes(next)) {
            buffers[k] = now.pixels;
            reused[records[k].block] = true;
            continue;
        }
        buffers[k] = static_cast<std::uint8_t*>(SDL_malloc(slot_bytes(next)));
        if (!buffers[k]) {
            for (std::size_t j = 0; j < k; ++j) {
                if (!reused[records[j].block]) SDL_free(buffers[j]);
            }
            return false;
        }
    }
    std::vector<ImageChange> memo(gs_image_slot_count);
    for (TextureCacheEntry& e : textures) {
        if (!e.texture) continue;
        const ImageChange& image = image_change(gs_tex0_tbp0(e.key), records, incoming, memo);
        const bool indexed = psm_indexed(gs_tex0_psm(e.key));
        if (image.kind == ImageChange::alike && (!indexed || image_change(gs_tex0_cbp(e.key), records, incoming, memo).kind == ImageChange::alike)) {
            // Converted again where it changes: the changed rows, or all of it for a changed table.
            SDL_Rect changed{0, static_cast<int>(image.first), e.width, static_cast<int>(image.last - image.first)};
            if (indexed && !unchanged(memo[gs_tex0_cbp(e.key)])) changed = SDL_Rect{0, 0, e.width, e.height};
            if (changed.h > 0) {
                SDL_Rect merged{};
                SDL_GetRectUnion(&e.dirty, &changed, &merged);
                e.dirty = merged;
            }
            e.use_stamp = 0;
            continue;
        }
        destroy_texture(e.texture);
        e = TextureCacheEntry{};
    }
    // A sprite texture is found by its copy of the image's bytes, which its next use compares
    // (image stamp 0 matches no image); it stays while its colour table comes back unchanged.
    for (SpriteCacheEntry& e : sprites) {
        if (e.texture && unchanged(image_change(gs_tex0_cbp(e.key), records, incoming, memo))) {
            e.clut_stamp = 1;
            e.image_stamp = 0;
            e.use_stamp = 0;
            continue;
        }
        destroy_texture(e.texture);
        SDL_free(e.copy);
        e = SpriteCacheEntry{};
    }
    for (std::uint32_t block = 0; block < gs_image_slot_count; ++block) {
        if (!images[block].pixels) continue;  // an empty slot is all zero
        if (!reused[block]) SDL_free(images[block].pixels);
        images[block] = GsImageSlot{};
    }
    for (std::size_t k = 0; k < records.size(); ++k) {
        GsImageSlot& slot = images[records[k].block];
        slot = records[k].slot;
        slot.pixels = buffers[k];
        std::memcpy(slot.pixels, records[k].source, slot_bytes(slot));
    }
    cache_clock = 1;
    frame_clock = 0;
    return true;
}

}  // namespace

bool pc_gs_textures_check(std::span<const std::uint8_t> store) { return read_image_store(store, nullptr); }

bool pc_gs_textures_load(std::span<const std::uint8_t> store) {
    std::vector<StoredImage> records;
    return read_image_store(store, &records) && install_store(records);
}

std::vector<GsImageShape> pc_gs_textures_shapes(std::span<const std::uint8_t> store) {
    std::vector<GsImageShape> shapes;
    ByteReader r{store};
    for (std::uint16_t block = r.u16le(); r.ok() && block != snapshot_end_marker; block = r.u16le()) {
        const std::uint16_t psm = r.u16le();
        const std::uint16_t width = r.u16le();
        const std::uint16_t height = r.u16le();
        r.skip(snapshot_image_header_bytes - 8);
        r.skip(std::size_t{width} * height * pc_gs_psm_bytes(psm));
        if (r.ok()) shapes.push_back(GsImageShape{block, psm, width, height});
    }
    return shapes;
}

const GsImageSlot& pc_gs_image_slot(std::uint32_t block) { return images[block & 0x3FFF]; }
const TextureCacheEntry& pc_gs_texture_cache_entry(int index) { return textures[index]; }
const SpriteCacheEntry& pc_gs_sprite_cache_entry(int index) { return sprites[index]; }
std::uint64_t pc_gs_cache_clock() { return cache_clock; }

std::uint32_t pc_gs_psm_bytes(std::uint32_t psm) {
    switch (psm) {
    case gs_psm_ct32: return 4;
    case gs_psm_ct24: return 3;
    case gs_psm_ct16: return 2;
    case gs_psm_t8: return 1;
    case gs_psm_t4: return 1;
    default: return 0;
    }
}
