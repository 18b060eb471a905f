// The Windows forms of the host file layer, run under wine: wide-name opens from UTF-8 paths,
// 64-bit positions, the C runtime's full path, the process id; and the disc image reader opening
// an image by a non-ASCII UTF-8 path.
#include "platform/host/host_file.hpp"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include "platform/disc/disc_image.hpp"
#include "tests/support/disc_test_support.hpp"

namespace {

std::wstring current_folder() {
    const DWORD units = GetCurrentDirectoryW(0, nullptr);
    std::wstring folder(units, L'\0');
    folder.resize(GetCurrentDirectoryW(units, folder.data()));
    return folder;
}

std::wstring full_path(const wchar_t* path) {
    char16_t* full = pc_host_full_path16(reinterpret_cast<const char16_t*>(path));
    if (!full) return L"<null>";
    std::wstring out(reinterpret_cast<const wchar_t*>(full));
    SDL_free(full);
    return out;
}

// A fresh folder under the system's temporary folder, by its wide name, removed at the end.
class WideTempFolder {
public:
    WideTempFolder() {
        wchar_t base[MAX_PATH + 1] = {};
        GetTempPathW(MAX_PATH + 1, base);
        path_ = std::wstring(base) + L"ilkrovan-win32-" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(path_.c_str(), nullptr);
    }
    ~WideTempFolder() {
        for (const auto& file : files_) DeleteFileW(file.c_str());
        RemoveDirectoryW(path_.c_str());
    }
    // Writes a file by its wide name; returns the wide path.
    std::wstring write(const std::wstring& name, const std::vector<std::uint8_t>& bytes) {
        const std::wstring file = path_ + L"\\" + name;
        files_.push_back(file);
        std::FILE* out = _wfopen(file.c_str(), L"wb");
        if (!out) return {};
        const bool whole = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
        return std::fclose(out) == 0 && whole ? file : std::wstring{};
    }

private:
    std::wstring path_;
    std::vector<std::wstring> files_;
};

std::string utf8(const std::wstring& wide) {
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(bytes, '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, out.data(), bytes, nullptr, nullptr);
    out.resize(bytes - 1);
    return out;
}

TEST(HostFileWin32, FullPathIsTheRuntimesAbsoluteForm) {
    const std::wstring here = current_folder();
    ASSERT_GE(here.size(), 3u);
    ASSERT_EQ(here[1], L':');
    const std::wstring drive = here.substr(0, 2);
    const std::wstring parent = here.substr(0, here.rfind(L'\\'));

    struct Case {
        const wchar_t* input;
        std::wstring expected;
    };
    const Case cases[] = {
        {L"disc.iso", here + L"\\disc.iso"},
        {L"./a/./b.iso", here + L"\\a\\b.iso"},  // forward slashes become the system's
        {L"..\\x.iso", (parent.size() == 2 ? parent + L"\\" : parent + L"\\") + L"x.iso"},
        {L"\\abs\\dir\\..\\disc.iso", drive + L"\\abs\\disc.iso"},
        {L"C:\\games\\..\\disc \u00E9t\u00E9 \u30A4.iso", L"C:\\disc \u00E9t\u00E9 \u30A4.iso"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(utf8(c.input));
        EXPECT_EQ(full_path(c.input), c.expected);
    }
    EXPECT_EQ(pc_host_full_path16(u""), nullptr);
}

TEST(HostFileWin32, OpensByUtf8PathThroughTheWideName) {
    WideTempFolder temp;
    const std::wstring name = L"disque \u00E9t\u00E9 \u30C7\u30A3\u30B9\u30AF \U0001F3AE.bin";
    const std::wstring file = temp.write(name, {'o', 'k'});
    ASSERT_FALSE(file.empty());

    std::FILE* in = pc_host_fopen_utf8(utf8(file).c_str(), "rb");
    ASSERT_NE(in, nullptr);
    char bytes[3] = {};
    EXPECT_EQ(std::fread(bytes, 1, 2, in), 2u);
    EXPECT_STREQ(bytes, "ok");
    std::fclose(in);

    // The same name with a byte cut out of a character is not UTF-8 and opens nothing, nor does
    // an overlong form of a plain name.
    std::string broken = utf8(file);
    broken.erase(broken.find("\xC3\xA9"), 1);
    EXPECT_EQ(pc_host_fopen_utf8(broken.c_str(), "rb"), nullptr);
    EXPECT_EQ(pc_host_fopen_utf8("\xC0\xAE\xC0\xAE", "rb"), nullptr);
}

TEST(HostFileWin32, PositionsAreSixtyFourBits) {
    WideTempFolder temp;
    const std::wstring file = temp.write(L"small.bin", {1, 2, 3, 4});
    std::FILE* in = pc_host_fopen_utf8(utf8(file).c_str(), "rb");
    ASSERT_NE(in, nullptr);
    // Positions past 4 GiB survive the seek and the tell (a 32-bit long would cut them).
    const std::int64_t past_4_gib = (std::int64_t{5} << 30) + 3;
    EXPECT_TRUE(pc_host_seek(in, past_4_gib, SEEK_SET));
    EXPECT_EQ(pc_host_tell(in), past_4_gib);
    EXPECT_TRUE(pc_host_seek(in, 0, SEEK_END));
    EXPECT_EQ(pc_host_tell(in), 4);
    EXPECT_FALSE(pc_host_seek(in, -8, SEEK_SET));
    std::fclose(in);
}

TEST(HostFileWin32, ProcessIdIsTheSystems) {
    EXPECT_EQ(static_cast<DWORD>(pc_host_process_id()), GetCurrentProcessId());
}

TEST(HostFileWin32, DiscImageOpensByNonAsciiUtf8Path) {
    WideTempFolder temp;
    iso::Image image;
    image.files = {{"QTRX_418.06;1", text_bytes("boot")}, {"DATA/FONT.GF;1", pattern_bytes(5000, 1)}};
    const std::wstring file = temp.write(L"\u30C7\u30A3\u30B9\u30AF \u00E9t\u00E9.iso", iso::build_image(image));
    ASSERT_FALSE(file.empty());

    DiscImagePtr disc{disc_image_open(utf8(file).c_str())};
    ASSERT_NE(disc, nullptr);
    EXPECT_EQ(read_disc_file(disc.get(), "\\QTRX_418.06;1"), text_bytes("boot"));
    EXPECT_EQ(read_disc_file(disc.get(), "cdrom0:\\DATA\\FONT.GF;1"), pattern_bytes(5000, 1));

    std::string broken = utf8(file);
    broken.insert(0, "\xFF");
    EXPECT_EQ(disc_image_open(broken.c_str()), nullptr);
}

}  // namespace
