/*
 * Packs native addresses inside the running image into 32-bit links, unpacks them again, and
 * expects any value outside the image to end the process with an exact report. The fixture records
 * the image extent first, and the tests then check encode and decode against that base and size,
 * using code and several kinds of static data as targets. The last test repeats the checks through
 * functions exported by a loaded module, so two separate extents are live in one process.
 */
#include "platform/host/arcade_address.hpp"

#include <cstdint>
#include <cstdio>
#include <string>

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

namespace {

// Objects of every kind of storage the game keeps links to.
std::uint8_t zero_filled[1 << 20];  // .bss, large enough to sit at the end of the image
std::uint32_t initialised_data = 0x12345678;
const char read_only_text[] = "read-only";
void code_target() {}

std::uintptr_t addr(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }
const void* code_address() { return reinterpret_cast<const void*>(&code_target); }
const void* native(std::uint64_t a) { return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(a)); }

// The exact report, as a death-test pattern.
std::string report_for(std::uint64_t value) {
    // The longest pattern, with 16 hex digits, takes 61 bytes with its terminator, so nothing is
    // cut off.
    char text[96];
    std::snprintf(text, sizeof text, "^Invalid packed arcade address or slot: 0x%llx\n$",
                  static_cast<unsigned long long>(value));
    return text;
}

class ArcadeAddressTest : public testing::Test {
protected:
    // Runs once before the first test of a suite. The death tests use an alias of this class under
    // their own suite name, so it runs again for them.
    static void SetUpTestSuite() { pc_arcade_address_init(); }
};

TEST_F(ArcadeAddressTest, ImageCoversCodeAndEveryKindOfStaticData) {
    ASSERT_NE(pc_arcade_image_size, 0u);
    const std::uint64_t base = pc_arcade_image_base;
    const std::uint64_t end = base + pc_arcade_image_size;
    // Both ends of the zero-filled array are listed, because an extent that stopped after the
    // initialised data would still pass with its first byte alone.
    const void* objects[] = {code_address(), &initialised_data, read_only_text, &zero_filled[0],
                             &zero_filled[sizeof zero_filled - 1]};
    for (const void* p : objects) {
        SCOPED_TRACE(p);
        EXPECT_GE(addr(p), base);
        EXPECT_LT(addr(p), end);
    }
}

TEST_F(ArcadeAddressTest, ImageEndsCountFromOne) {
    const std::uint64_t base = pc_arcade_image_base;
    const std::uint32_t size = pc_arcade_image_size;
    // A packed value is the offset from the base plus one. With a size of 0x1000 the base packs to
    // 1 and the last byte, at offset 0xFFF, to 0x1000, which leaves 0 free for the null link.
    EXPECT_EQ(pc_arcade_address_encode(native(base)), 1u);
    EXPECT_EQ(pc_arcade_address_encode(native(base + size - 1)), size);
    EXPECT_EQ(addr(pc_arcade_address_decode(1)), base);
    EXPECT_EQ(addr(pc_arcade_address_decode(size)), base + size - 1);
}

TEST_F(ArcadeAddressTest, LinksRoundTrip) {
    // The pointer three bytes into the text shows that a link may point inside an object, not only
    // at its start.
    const void* targets[] = {code_address(), &initialised_data, read_only_text + 3,
                             &zero_filled[0], &zero_filled[sizeof zero_filled - 1]};
    for (const void* p : targets) {
        SCOPED_TRACE(p);
        const PackedArcadeAddress packed = pc_arcade_address_encode(p);
        EXPECT_EQ(packed, addr(p) - pc_arcade_image_base + 1);
        EXPECT_EQ(pc_arcade_address_decode(packed), p);
    }
    // A decoded routine link is called like the routine itself.
    auto routine = reinterpret_cast<void (*)()>(pc_arcade_address_decode(
        pc_arcade_address_encode(code_address())));
    EXPECT_EQ(routine, &code_target);
}

TEST_F(ArcadeAddressTest, ZeroIsTheNullLink) {
    EXPECT_EQ(pc_arcade_address_decode(0), nullptr);
}

using ArcadeAddressDeathTest = ArcadeAddressTest;

TEST_F(ArcadeAddressDeathTest, DecodingPastTheImageReportsThePackedValue) {
    // Valid packed values run from 1 to the size, so this is the first one refused.
    const std::uint32_t past = pc_arcade_image_size + 1;
    EXPECT_DEATH(pc_arcade_address_decode(past), report_for(past));
    EXPECT_DEATH(pc_arcade_address_decode(0xFFFFFFFFu), report_for(0xFFFFFFFFu));
}

TEST_F(ArcadeAddressDeathTest, EncodingOutsideTheImageReportsTheNativeAddress) {
    // By the offset-plus-one rule this address would come out as 0 and pass for a null link, so it
    // has to be refused before packing.
    const std::uint64_t below = pc_arcade_image_base - 1;
    const std::uint64_t end = pc_arcade_image_base + pc_arcade_image_size;
    EXPECT_DEATH(pc_arcade_address_encode(native(below)), report_for(below));
    EXPECT_DEATH(pc_arcade_address_encode(native(end)), report_for(end));
}

// The same code inside a module built like the game modules finds that module's own image.
TEST_F(ArcadeAddressTest, ModuleFindsItsOwnImage) {
    SDL_SharedObject* probe = SDL_LoadObject(ARCADE_ADDRESS_PROBE_PATH);
    ASSERT_NE(probe, nullptr) << SDL_GetError();
    // A lambda that returns a value cannot use ASSERT, so a missing export is only recorded here.
    // The HasFailure check below stops the test before a null pointer is called.
    auto fn = [&](const char* name) {
        SDL_FunctionPointer f = SDL_LoadFunction(probe, name);
        EXPECT_NE(f, nullptr) << name;
        return f;
    };
    auto init = reinterpret_cast<void (*)()>(fn("probe_init"));
    auto image_base = reinterpret_cast<std::uint64_t (*)()>(fn("probe_image_base"));
    auto image_size = reinterpret_cast<std::uint32_t (*)()>(fn("probe_image_size"));
    auto bss_last = reinterpret_cast<const void* (*)()>(fn("probe_bss_last_byte"));
    auto code = reinterpret_cast<const void* (*)()>(fn("probe_code"));
    auto encode = reinterpret_cast<std::uint32_t (*)(const void*)>(fn("probe_encode"));
    auto decode = reinterpret_cast<const void* (*)(std::uint32_t)>(fn("probe_decode"));
    ASSERT_FALSE(HasFailure());

    // Saved before the module's init runs, so that the later comparison shows whether it wrote to
    // this program's extent.
    const std::uint64_t own_base = pc_arcade_image_base;
    const std::uint32_t own_size = pc_arcade_image_size;
    init();
    const std::uint64_t base = image_base();
    const std::uint32_t size = image_size();
    ASSERT_NE(size, 0u);
    EXPECT_EQ(pc_arcade_image_base, own_base);  // the module keeps its own copy
    EXPECT_EQ(pc_arcade_image_size, own_size);
    // Both extents are half-open, so images that merely touch do not overlap.
    EXPECT_TRUE(base + size <= own_base || own_base + own_size <= base) << "images overlap";

    for (const void* p : {code(), bss_last()}) {
        SCOPED_TRACE(p);
        const std::uint32_t packed = encode(p);
        EXPECT_GE(packed, 1u);
        EXPECT_LE(packed, size);
        EXPECT_EQ(packed, addr(p) - base + 1);
        EXPECT_EQ(decode(packed), p);
    }
    // Unloading comes last because every function pointer above leads into the module.
    SDL_UnloadObject(probe);
}

}  // namespace
