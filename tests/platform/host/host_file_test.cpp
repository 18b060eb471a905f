/*
 * Checks the host file helpers: UTF-8 validation, opening by a UTF-8 name, and turning a UTF-16
 * path into a full one. Path results are converted to UTF-8 before comparison, so expected values
 * can be built from the current directory and a failure prints readable text.
 */
#include "platform/host/host_file.hpp"

#include <unistd.h>

#include <string>

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

namespace {

struct Utf8Case {
    const char* bytes;
    bool valid;
};

constexpr Utf8Case utf8_cases[] = {
    {"plain/ascii.iso", true},
    {"disc \xC3\xA9t\xC3\xA9.iso", true},            // two-byte forms
    {"\xE3\x82\xA4\xE3\x83\xAB\xE3\x82\xAF.iso", true},  // three-byte forms
    {"\xF0\x9F\x8E\xAE.iso", true},                   // four-byte form
    {"\xC0\xAF", false},                               // overlong '/'
    {"\xE0\x80\xAF", false},                           // overlong three-byte '/'
    {"\xED\xA0\x80", false},                           // UTF-16 surrogate
    {"\xF4\x90\x80\x80", false},                       // past U+10FFFF
    {"\x80", false},                                   // stray continuation byte
    {"\xC3", false},                                   // cut short by the terminator
    {"\xE3\x82", false},
};

TEST(HostFile, Utf8CheckRefusesMalformedForms) {
    for (const auto& c : utf8_cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(pc_host_utf8_valid(c.bytes), c.valid);
    }
}

TEST(HostFile, OpenRefusesMalformedUtf8) {
    EXPECT_EQ(pc_host_fopen_utf8("\xC0\xAF", "rb"), nullptr);
}

std::string to_utf8(const char16_t* wide) {
    std::size_t units = 0;
    while (wide[units]) ++units;
    // The length is in bytes and includes the terminating unit, so the converted text carries its
    // own terminator.
    char* bytes = SDL_iconv_string("UTF-8", "UTF-16LE", reinterpret_cast<const char*>(wide),
                                   (units + 1) * sizeof(char16_t));
    // A std::string must not be built from null, so a failed conversion becomes a marker that
    // matches no expected path.
    std::string out = bytes ? bytes : "<conversion failed>";
    SDL_free(bytes);
    return out;
}

std::string full_path(const char16_t* path) {
    char16_t* full = pc_host_full_path16(path);
    if (!full) return "<null>";
    std::string out = to_utf8(full);
    // The returned buffer belongs to the caller and is released with SDL_free.
    SDL_free(full);
    return out;
}

TEST(HostFile, FullPathResolvesLexically) {
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    const std::string here = cwd;
    // Cuts the last component: /home/x gives /home. For /x the cut leaves nothing, which stands
    // for the root.
    const std::string parent = here.substr(0, here.rfind('/')).empty() ? "/" : here.substr(0, here.rfind('/'));

    struct Case {
        const char16_t* input;
        std::string expected;
    };
    // A parent of "/" is dropped before "/x.iso" is added, or the expected path would start with
    // two slashes. Going up from the root stays at the root.
    const Case cases[] = {
        {u"disc.iso", here + "/disc.iso"},
        {u"./a/./b.iso", here + "/a/b.iso"},
        {u"../x.iso", (parent == "/" ? "" : parent) + "/x.iso"},
        {u"/abs//dir/../disc.iso", "/abs/disc.iso"},
        {u"/../../up.iso", "/up.iso"},
        {u"/", "/"},
        {u"\u30A4.iso", here + "/\xE3\x82\xA4.iso"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(full_path(c.input), c.expected);
    }
    // An empty path gives null, not the current directory.
    EXPECT_EQ(pc_host_full_path16(u""), nullptr);
}

}  // namespace
