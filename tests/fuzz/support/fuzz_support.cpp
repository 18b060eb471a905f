#include "tests/fuzz/support/fuzz_target.hpp"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <unistd.h>

#include <SDL3/SDL.h>

namespace {

namespace fs = std::filesystem;

constexpr std::string_view scratch_prefix = "ilkrovan-fuzz-";

void remove_scratch_folder() {
    std::error_code error;
    fs::remove_all(fuzz_scratch_folder(), error);
}

// Folders left by fuzz processes that ended without their exit handlers (a crash, a timeout).
void remove_abandoned_folders(const fs::path& temporary) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(temporary, error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(scratch_prefix)) continue;
        const std::string pid_text = name.substr(scratch_prefix.size());
        char* end = nullptr;
        const long pid = std::strtol(pid_text.c_str(), &end, 10);
        if (pid_text.empty() || *end != '\0' || pid <= 0) continue;
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) fs::remove_all(entry.path(), error);
    }
}

void set_environment(const char* name, const std::string& value) { ::setenv(name, value.c_str(), 1); }

}  // namespace

FuzzSeeds::FuzzSeeds(std::string folder) : folder_(std::move(folder)) {
    std::error_code error;
    fs::create_directories(folder_, error);
    if (error) ok_ = false;
}

void FuzzSeeds::add(std::string_view name, FuzzBytes bytes) {
    if (!fuzz_write_file((fs::path(folder_) / name).string(), bytes)) ok_ = false;
    ++count_;
}

void FuzzSeeds::add_text(std::string_view name, std::string_view text) {
    add(name, FuzzBytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void fuzz_contract_broken(const char* what, const char* file, int line) {
    std::fprintf(stderr, "\n==ilkrovan-fuzz== contract broken: %s (%s:%d)\n", what, file, line);
    std::fflush(stderr);
    std::abort();
}

void fuzz_environment() {
    set_environment("SDL_VIDEO_DRIVER", "offscreen");
    set_environment("SDL_AUDIO_DRIVER", "dummy");
    set_environment("SDL_RENDER_DRIVER", "software");
    // The preference folder (quick states, card folders, "disc-path") stays inside the scratch
    // folder, never in the user's home.
    const std::string home = fuzz_scratch_path("home");
    std::error_code error;
    fs::create_directories(home, error);
    set_environment("XDG_DATA_HOME", home);
}

const std::string& fuzz_scratch_folder() {
    // Never destroyed: the exit handler that removes the folder runs after static destructors.
    static const std::string& folder = *new std::string([] {
        // Memory-backed where there is such a folder: targets rewrite their files for every
        // input, and a disc file system would flush each rewrite.
        std::error_code error;
        fs::path base = "/dev/shm";
        if (::access(base.c_str(), W_OK) != 0) {
            const fs::path temporary = fs::temp_directory_path(error);
            base = error ? fs::path("/tmp") : temporary;
        }
        remove_abandoned_folders(base);
        const fs::path path = base / (std::string(scratch_prefix) + std::to_string(::getpid()));
        fs::create_directories(path, error);
        std::atexit(remove_scratch_folder);
        return path.string();
    }());
    return folder;
}

std::string fuzz_scratch_path(std::string_view name) { return (fs::path(fuzz_scratch_folder()) / name).string(); }

bool fuzz_write_file(const std::string& path, FuzzBytes bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

std::vector<std::uint8_t> fuzz_read_file(const std::string& path) {
    // In blocks: a stream iterator reads byte by byte, which the coverage instrumentation makes
    // cost more than a target's whole input.
    std::vector<std::uint8_t> bytes;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return bytes;
    std::uint8_t block[65536];
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;) bytes.insert(bytes.end(), block, block + got);
    std::fclose(file);
    return bytes;
}

SDL_Renderer* fuzz_renderer() {
    static SDL_Renderer* renderer = [] {
        FUZZ_REQUIRE(SDL_InitSubSystem(SDL_INIT_VIDEO), "SDL's video starts");
        SDL_Surface* surface = SDL_CreateSurface(64, 64, SDL_PIXELFORMAT_ABGR8888);
        SDL_Renderer* made = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        FUZZ_REQUIRE(made != nullptr, "a software renderer is made");
        return made;
    }();
    return renderer;
}

// Left out of the coverage instrumentation, which would add a call per byte.
#if defined(__clang__)
#define FUZZ_UNTRACED __attribute__((no_sanitize("coverage")))
#else
#define FUZZ_UNTRACED
#endif

bool fuzz_all_bytes(const void* bytes, std::size_t size, std::uint8_t value) {
    // Every byte equals the first when the range equals itself shifted by one.
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    return size == 0 || (p[0] == value && std::memcmp(p, p + 1, size - 1) == 0);
}

FUZZ_UNTRACED bool fuzz_all_at_most(const void* bytes, std::size_t size, std::uint8_t limit) {
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    std::uint8_t highest = 0;
    for (std::size_t i = 0; i < size; ++i) highest = p[i] > highest ? p[i] : highest;
    return highest <= limit;
}

std::uint8_t FuzzCursor::u8() {
    const FuzzBytes b = take(1);
    return b.empty() ? 0 : b[0];
}

std::uint16_t FuzzCursor::u16() {
    const std::uint16_t low = u8();
    return static_cast<std::uint16_t>(low | u8() << 8);
}

std::uint32_t FuzzCursor::u32() {
    const std::uint32_t low = u16();
    return low | std::uint32_t{u16()} << 16;
}

FuzzBytes FuzzCursor::take(std::size_t count) {
    const std::size_t left = at_ < bytes_.size() ? bytes_.size() - at_ : 0;
    const std::size_t n = count < left ? count : left;
    const FuzzBytes part = bytes_.subspan(at_ < bytes_.size() ? at_ : bytes_.size(), n);
    at_ += n;
    return part;
}
