#pragma once
// A GIF sink that records what the decoder delivers, in order, and the vertex kicks those writes
// amount to, so that tests of any packet builder can check what would reach the GS.

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <vector>

#include "platform/gs/gif_packet.hpp"
#include "platform/gs/gif_stream.hpp"

// GIF tag fields, for building test packets.
enum : std::uint64_t { gif_flg_packed = 0, gif_flg_reglist = 1, gif_flg_image = 2, gif_flg_bad = 3 };

struct GifTagFields {
    std::uint64_t nloop = 0;
    std::uint64_t flg = gif_flg_packed;
    std::uint64_t nreg = 0;   // 0 stands for 16
    std::uint64_t regs = 0;   // descriptor 0 in the lowest nibble
    bool eop = false;
    bool pre = false;
    std::uint64_t prim = 0;
};

constexpr GifTag gif_tag(const GifTagFields& f) {
    return GifTag{(f.nloop & 0x7FFF) | (std::uint64_t{f.eop} << 15) | (std::uint64_t{f.pre} << 46) |
                      ((f.prim & 0x7FF) << 47) | ((f.flg & 3) << 58) | ((f.nreg & 0xF) << 60),
                  f.regs};
}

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
        auto kick = [&](std::uint64_t xy_bits, unsigned y_shift) {
            cur.x = static_cast<std::uint32_t>(xy_bits & 0xFFFF);
            cur.y = static_cast<std::uint32_t>((xy_bits >> y_shift) & 0xFFFF);
            out.push_back(cur);
        };
        for (const GifWrite& w : writes) {
            if (w.kind == GifWrite::Kind::reg) {
                switch (w.address) {
                case 0x00: cur.prim = w.low; break;
                case 0x01:
                    cur.r = static_cast<std::uint8_t>(w.low);
                    cur.g = static_cast<std::uint8_t>(w.low >> 8);
                    cur.b = static_cast<std::uint8_t>(w.low >> 16);
                    cur.a = static_cast<std::uint8_t>(w.low >> 24);
                    break;
                case 0x03:
                    cur.u = static_cast<std::uint32_t>(w.low & 0x3FFF);
                    cur.v = static_cast<std::uint32_t>((w.low >> 16) & 0x3FFF);
                    break;
                case 0x04:
                case 0x05: kick(w.low, 16); break;
                default: break;
                }
            } else if (w.kind == GifWrite::Kind::packed) {
                switch (w.address) {
                case 0x1:
                    cur.r = static_cast<std::uint8_t>(w.low);
                    cur.g = static_cast<std::uint8_t>(w.low >> 32);
                    cur.b = static_cast<std::uint8_t>(w.high);
                    cur.a = static_cast<std::uint8_t>(w.high >> 32);
                    break;
                case 0x3:
                    cur.u = static_cast<std::uint32_t>(w.low & 0x3FFF);
                    cur.v = static_cast<std::uint32_t>((w.low >> 32) & 0x3FFF);
                    break;
                case 0x4:
                case 0x5:
                    if (((w.high >> 47) & 1) == 0) kick(w.low, 32);  // ADC set: no kick
                    break;
                default: break;
                }
            }
        }
        return out;
    }
};
