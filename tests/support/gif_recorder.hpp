#pragma once
// A GIF sink that records what the decoder delivers, in order, and the vertex kicks those writes
// amount to, so that tests of any packet builder can check what would reach the GS.

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <vector>

#include "platform/gs/gif_packet.hpp"
#include "platform/gs/gif_stream.hpp"
#include "platform/gs/gs_vocabulary.hpp"

// FLG 3, which is no data format: the decoder refuses a tag that carries it.
inline constexpr std::uint64_t gif_flg_bad = 3;

struct GifWrite {
    enum class Kind : std::uint8_t { reg, packed, image };
    Kind kind;
    std::uint8_t address;  // register address, or the PACKED descriptor
    std::uint64_t low;     // register value, or bits 0-63 of the quadword
    std::uint64_t high;    // bits 64-127 of a PACKED quadword
    const std::uint8_t* data;  // IMAGE data, where the decoder found it
    std::size_t bytes;

    bool operator==(const GifWrite&) const = default;

    static GifWrite reg(std::uint8_t address, std::uint64_t value) {
        return {Kind::reg, address, value, 0, nullptr, 0};
    }
    static GifWrite packed(std::uint8_t descriptor, std::uint64_t low, std::uint64_t high) {
        return {Kind::packed, descriptor, low, high, nullptr, 0};
    }
    static GifWrite image(const std::uint8_t* data, std::size_t bytes) {
        return {Kind::image, 0, 0, 0, data, bytes};
    }
};

inline void PrintTo(const GifWrite& w, std::ostream* os) {
    const char* kinds[] = {"reg", "packed", "image"};
    *os << kinds[static_cast<int>(w.kind)] << std::hex << "{0x" << int{w.address} << ", 0x" << w.low
        << ", 0x" << w.high << ", " << static_cast<const void*>(w.data) << ", 0x" << w.bytes << "}"
        << std::dec;
}

// One vertex kick (XYZ2 or XYZF2 without ADC) with the PRIM, colour and texel coordinate then
// current, in register units (X, Y and UV in 1/16).
struct GifVertex {
    std::uint64_t prim;
    std::uint8_t r, g, b, a;
    std::uint32_t u, v;
    std::uint32_t x, y;

    bool operator==(const GifVertex&) const = default;
};

inline void PrintTo(const GifVertex& v, std::ostream* os) {
    *os << std::hex << "{prim 0x" << v.prim << " rgba " << int{v.r} << "," << int{v.g} << ","
        << int{v.b} << "," << int{v.a} << " uv 0x" << v.u << ",0x" << v.v << " xy 0x" << v.x << ",0x"
        << v.y << "}" << std::dec;
}

struct GifRecorder {
    std::vector<GifWrite> writes;

    static void on_register(void* state, std::uint8_t address, std::uint64_t value) {
        static_cast<GifRecorder*>(state)->writes.push_back(GifWrite::reg(address, value));
    }
    static void on_packed(void* state, std::uint8_t descriptor, std::uint64_t low, std::uint64_t high) {
        static_cast<GifRecorder*>(state)->writes.push_back(GifWrite::packed(descriptor, low, high));
    }
    static void on_image(void* state, const std::uint8_t* data, std::size_t bytes) {
        static_cast<GifRecorder*>(state)->writes.push_back(GifWrite::image(data, bytes));
    }
    static constexpr GifSink sink{on_register, on_packed, on_image};

    bool decode(const void* data, std::size_t bytes) { return pc_gif_decode(data, bytes, sink, this); }

    // The vertices the recorded writes kick, in order.
    std::vector<GifVertex> vertices() const {
        std::vector<GifVertex> out;
        GifVertex cur{};
        auto kick = [&](std::uint32_t x, std::uint32_t y) {
            cur.x = x;
            cur.y = y;
            out.push_back(cur);
        };
        for (const GifWrite& w : writes) {
            if (w.kind == GifWrite::Kind::reg) {
                switch (w.address) {
                case gs_prim: cur.prim = w.low; break;
                case gs_rgbaq:
                    cur.r = gs_rgbaq_r(w.low);
                    cur.g = gs_rgbaq_g(w.low);
                    cur.b = gs_rgbaq_b(w.low);
                    cur.a = gs_rgbaq_a(w.low);
                    break;
                case gs_uv:
                    cur.u = gs_uv_u(w.low);
                    cur.v = gs_uv_v(w.low);
                    break;
                case gs_xyzf2:
                case gs_xyz2: kick(gs_xyz_x(w.low), gs_xyz_y(w.low)); break;
                default: break;
                }
            } else if (w.kind == GifWrite::Kind::packed) {
                switch (w.address) {
                case gif_desc_rgbaq:
                    cur.r = gif_packed_r(w.low);
                    cur.g = gif_packed_g(w.low);
                    cur.b = gif_packed_b(w.high);
                    cur.a = gif_packed_a(w.high);
                    break;
                case gif_desc_uv:
                    cur.u = gif_packed_u(w.low);
                    cur.v = gif_packed_v(w.low);
                    break;
                case gif_desc_xyzf2:
                case gif_desc_xyz2:
                    if (!gif_packed_adc(w.high)) kick(gif_packed_x(w.low), gif_packed_y(w.low));
                    break;
                default: break;
                }
            }
        }
        return out;
    }
};
