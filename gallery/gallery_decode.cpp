// Picture decoding: an archive entry's difference pass, its LZSS stream (a sixteenth of the
// output a frame) and the BMP it holds, converted and uploaded into graphics memory over several
// frames. Every size, offset and reference comes from the disc and is checked before use.
#include "gallery/gallery_local.hpp"

#include <algorithm>
#include <cstring>
#include <span>

#include <SDL3/SDL.h>

#include "platform/host/byte_io.hpp"

namespace gallery {

namespace {

constexpr std::uint32_t lzss_min_output = 16;
constexpr std::uint32_t chunk_limit_bytes = 524'272;
constexpr std::size_t bmp_headers_bytes = 54;

// The upload in progress (one at a time).
struct BmpUpload {
    const std::uint8_t* file;
    const std::uint8_t* palette;
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t bits;
    std::uint32_t pixel_offset;
    std::uint32_t stride;       // the file's row stride
    std::uint32_t packed_bits;  // bits of one uploaded row (rows are uploaded packed)
    int psm;
    int buffer_width;
    int pass;  // row conversion pass, 0 to 8
    int chunk;
    int chunk_shift;
    int chunk_height;
};
BmpUpload upload;

void lzss_fail(const char* reason) { gallery_fail(reason); }

// Converts rows [first, last) of the file (row 0 is the top of the picture) into the staging
// area, packed: 8-bit rows as they are, 4-bit pixels as a continuous nibble stream with the left
// pixel in the low nibble.
void convert_rows(std::uint8_t* staging, std::uint32_t first, std::uint32_t last) {
    for (std::uint32_t r = first; r < last; ++r) {
        // BMP rows are stored bottom-up: picture row r is file row height - 1 - r.
        const std::uint8_t* src = upload.file + upload.pixel_offset + (upload.height - 1 - r) * upload.stride;
        if (upload.bits == 8) {
            std::memcpy(staging + r * upload.width, src, upload.width);
            continue;
        }
        for (std::uint32_t j = 0; j < upload.width; ++j) {
            const std::uint8_t byte = src[j / 2];
            const std::uint8_t pixel = (j % 2 == 0) ? byte >> 4 : byte & 0x0F;
            const std::uint64_t nibble = std::uint64_t(r) * upload.width + j;
            std::uint8_t& dst = staging[nibble / 2];
            dst = (nibble % 2 == 0) ? static_cast<std::uint8_t>((dst & 0xF0) | pixel)
                                    : static_cast<std::uint8_t>((dst & 0x0F) | pixel << 4);
        }
    }
}

int smallest_power(std::uint32_t size) {
    int t = 1;
    while ((1u << t) < size) ++t;
    return t;
}

void upload_chunk(int tbp, int x, int y) {
    const std::uint64_t first_row = std::uint64_t(upload.chunk) * upload.chunk_height;
    const std::uint64_t offset_bits = first_row * upload.packed_bits;
    gs_load_image(tbp, upload.buffer_width, upload.psm, x, y + static_cast<int>(first_row),
                  static_cast<int>(upload.width), upload.chunk_height,
                  g_gallery->staging_area + offset_bits / 8);
    ++upload.chunk;
}

}  // namespace

void gallery_fail(const char* reason) {
    SDL_SetError("Gallery: %s", reason);
    if (g_gallery) g_gallery->error_flag = 1;
}

void difference_pass(std::uint8_t* entry, std::uint32_t n) {
    if (n <= 10) return;
    std::uint8_t previous = entry[4];
    for (std::uint32_t i = 5; i <= n - 6; ++i) {
        const std::uint8_t stored = entry[i];
        entry[i] = static_cast<std::uint8_t>(stored - previous);
        previous = stored;
    }
}

int lzss_decompress_step(std::uint8_t* output, const std::uint8_t* input) {
    GalleryWork& w = *g_gallery;
    LzssState& s = w.lzss;
    if (w.sub_state == 0) {
        // The entry as it was read; the stream inside it is stream_size bytes long.
        ByteReader header{input, std::min<std::size_t>(g_cd_last_read_size, area_bytes)};
        const std::uint32_t output_size = header.u32le();
        const std::uint32_t stream_size = header.u32le();
        const std::uint32_t flag_count = header.u32le();
        const std::span<const std::uint8_t> flags = header.view(flag_count);
        s.flag_index = 0;
        s.bit_index = 7;
        s.output_pos = 0;
        if (!header.ok() || output_size < lzss_min_output || output_size > area_bytes || flag_count < 1 ||
            stream_size <= 11 || stream_size > g_cd_last_read_size || flag_count >= stream_size - 11) {
            lzss_fail("a picture entry has a bad compressed-stream header");
            return 0;
        }
        s.output_size = static_cast<std::int32_t>(output_size);
        s.stream_size = static_cast<std::int32_t>(stream_size);
        s.flag_count = static_cast<std::int32_t>(flag_count);
        s.threshold = s.output_size / 16;
        std::memcpy(w.flag_area, flags.data(), flags.size());
        s.input_pos = s.flag_count + 12;
        w.decoded_size = output_size;
        w.sub_state = 1;
        return 0;
    }
    for (;;) {
        if (s.input_pos >= s.stream_size) {
            if (s.output_pos == s.output_size) return 1;
            lzss_fail("a picture entry's compressed stream ends before its picture");
            return 0;
        }
        if (s.flag_index >= s.flag_count || s.output_pos >= s.output_size) {
            lzss_fail("a picture entry's compressed stream runs past its picture");
            return 0;
        }
        const int bit = (w.flag_area[s.flag_index] >> s.bit_index) & 1;
        if (--s.bit_index < 0) {
            s.bit_index = 7;
            ++s.flag_index;
        }
        if (bit == 0) {
            output[s.output_pos++] = input[s.input_pos++];
        } else {
            if (s.input_pos + 1 >= s.stream_size) {
                lzss_fail("a picture entry's compressed stream ends inside a reference");
                return 0;
            }
            const int b0 = input[s.input_pos];
            const int b1 = input[s.input_pos + 1];
            const int distance = b0 * 8 + (b1 >> 5);
            const int length = (b1 & 31) + 3;
            if (distance == 0 || distance > s.output_pos || length > s.output_size - s.output_pos) {
                lzss_fail("a picture entry's compressed stream has a bad reference");
                return 0;
            }
            // One byte at a time: a reference may overlap the bytes it produces.
            for (int k = 0; k < length; ++k, ++s.output_pos) output[s.output_pos] = output[s.output_pos - distance];
            s.input_pos += 2;
        }
        if (s.output_pos >= s.threshold) {
            s.threshold += s.output_size / 16;
            if (s.input_pos < s.stream_size) return 0;
        }
    }
}

void bmp_build_clut(std::uint32_t* table, const std::uint8_t* palette, int count) {
    std::uint32_t linear[256] = {};
    for (int i = 0; i < count; ++i) {
        const std::uint8_t b = palette[4 * i];
        const std::uint8_t g = palette[4 * i + 1];
        const std::uint8_t r = palette[4 * i + 2];
        // Black stays (0, 0, 0, 0): transparent under the alpha test.
        if (r | g | b) linear[i] = std::uint32_t(r) | std::uint32_t(g) << 8 | std::uint32_t(b) << 16 | 0x80u << 24;
    }
    for (int i = 0; i < 256; ++i) {
        // The GS's CSM1 order: in each group of 32, entries 8-15 and 16-23 change places.
        const int place = (i & ~0x18) | ((i & 8) << 1) | ((i & 0x10) >> 1);
        table[place] = linear[i];
    }
}

void bmp_upload_clut(int cbp, const std::uint8_t* palette, int count) {
    alignas(16) std::uint32_t table[256];
    bmp_build_clut(table, palette, count);
    gs_load_image(cbp, 1, gs_psm_ct32, 0, 0, 16, 16, table);
}

int bmp_upload_texture(GalleryTexture* texture, int tbp, int cbp, const std::uint8_t* file, int x, int y) {
    GalleryWork& w = *g_gallery;
    switch (w.sub_state) {
    case 0: {
        // The thumbnail sheet keeps its own decoded size: the grid uploads it again long after
        // other pictures have been decoded.
        const std::uint32_t size = file == w.thumbnail_sheet ? w.sheet_decoded_size : w.decoded_size;
        // The 14-byte file header and the 40-byte information header, both whole.
        ByteReader header = ByteReader{file, size}.sub(bmp_headers_bytes);
        const bool magic = header.tag("BM");
        const std::uint32_t offset = header.skip(8).u32le();  // after the file size and 4 reserved bytes
        const std::uint32_t info_size = header.u32le();
        const std::uint32_t width = header.u32le();
        const std::uint32_t height = header.u32le();
        const std::uint16_t planes = header.u16le();
        const std::uint32_t bits = header.u16le();
        const std::uint32_t compression = header.u32le();
        if (!header.ok() || !magic) {
            gallery_fail("a picture is not a BMP file");
            return 0;
        }
        if (info_size != 40 || width < 1 || width > 1024 || height < 1 || height > 1024 || height % 8 != 0 ||
            planes != 1 || (bits != 4 && bits != 8) || compression != 0) {
            gallery_fail("a picture's BMP header is not a supported kind");
            return 0;
        }
        const std::uint32_t stride = (width * bits + 31) / 32 * 4;
        const std::uint32_t min_offset = bits == 4 ? 118 : 1078;
        if (offset < min_offset || offset > size || size - offset < height * stride) {
            gallery_fail("a picture's BMP pixels do not fit its file");
            return 0;
        }
        upload = BmpUpload{};
        upload.file = file;
        upload.palette = file + bmp_headers_bytes;
        upload.width = width;
        upload.height = height;
        upload.bits = bits;
        upload.pixel_offset = offset;
        upload.stride = stride;
        upload.packed_bits = width * bits;
        upload.psm = bits == 4 ? gs_psm_t4 : gs_psm_t8;
        w.sub_state = 1;
        return 0;
    }
    case 1: {
        const std::uint32_t per_pass = upload.height / 8;
        convert_rows(w.staging_area, per_pass * upload.pass, per_pass * (upload.pass + 1));
        if (++upload.pass == 8) w.sub_state = 2;
        return 0;
    }
    case 2: {
        int bw = static_cast<int>((upload.width + 63) / 64);
        if (bw % 2 != 0) ++bw;
        upload.buffer_width = bw;
        const std::uint32_t row_bytes = (upload.packed_bits + 7) / 8;
        int d = 1;
        while (row_bytes * (upload.height >> d) > chunk_limit_bytes) ++d;
        upload.chunk_shift = d;
        upload.chunk_height = static_cast<int>(upload.height >> d);
        upload.chunk = 0;
        w.sub_state = 3;
        upload_chunk(tbp, x, y);
        if (upload.chunk == 1 << upload.chunk_shift) w.sub_state = 4;
        return 0;
    }
    case 3:
        upload_chunk(tbp, x, y);
        if (upload.chunk == 1 << upload.chunk_shift) w.sub_state = 4;
        return 0;
    case 4:
        bmp_upload_clut(cbp, upload.palette, upload.bits == 4 ? 16 : 256);
        w.sub_state = 5;
        return 0;
    case 5: {
        texture->u = static_cast<std::uint16_t>(x);
        texture->v = static_cast<std::uint16_t>(y);
        texture->width = static_cast<std::uint16_t>(upload.width);
        texture->height = static_cast<std::uint16_t>(upload.height);
        const int tw = smallest_power(static_cast<std::uint32_t>(x) + upload.width);
        const int th = smallest_power(static_cast<std::uint32_t>(y) + upload.height);
        texture->tex0 = gs_tex0_value({tbp, upload.buffer_width, upload.psm, tw, th, 1, 0, cbp, gs_psm_ct32, 0, 0, 1});
        return 1;
    }
    default:
        return 0;
    }
}

}  // namespace gallery
