#pragma once
// A fuzz target: one file under tests/fuzz/targets/ that feeds one reader of outside bytes and
// checks the reader's contract. It defines the three functions below; fuzz_main.cpp turns them
// into a libFuzzer program (the fuzz build, tools/fuzz.sh) and replay_main.cpp into a program
// that replays the target's seeds and its saved crash cases in the ordinary build.
//
// A target calls the reader through its public entry points, with the reader's own capacity
// limits, and checks with FUZZ_REQUIRE what the reader promises: a refused input changes nothing,
// an accepted one stays within its buffers (the sanitizers watch the buffers themselves).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

using FuzzBytes = std::span<const std::uint8_t>;

// The seed corpus of a target, written at run time into a folder: one file per seed.
class FuzzSeeds {
public:
    explicit FuzzSeeds(std::string folder);
    void add(std::string_view name, FuzzBytes bytes);
    void add_text(std::string_view name, std::string_view text);
    // True when every seed was written.
    bool ok() const { return ok_; }
    std::size_t count() const { return count_; }

private:
    std::string folder_;
    bool ok_ = true;
    std::size_t count_ = 0;
};

// Defined by each target. fuzz_setup runs once per process before anything else of the target;
// fuzz_write_seeds when the corpus is written (a replay then goes on to the inputs in the same
// process); fuzz_one_input once per input. The last two leave the process as fuzz_setup left
// it, so that every input meets the same state.
void fuzz_setup();
void fuzz_write_seeds(FuzzSeeds& seeds);
void fuzz_one_input(FuzzBytes input);

// A broken contract: prints what broke and aborts, so that libFuzzer keeps the input as a crash
// and a replay fails.
[[noreturn]] void fuzz_contract_broken(const char* what, const char* file, int line);
#define FUZZ_REQUIRE(condition, what) \
    ((condition) ? static_cast<void>(0) : fuzz_contract_broken(what, __FILE__, __LINE__))

// The headless environment of every target (no window system, no sound device, the preference
// folder under the scratch folder), set before anything starts SDL.
void fuzz_environment();

// A folder of this process's own for the files a target lays out ("ilkrovan-fuzz-<pid>" in
// /dev/shm, or the system's temporary folder where there is none), removed at exit; folders of
// processes that no longer run are removed when the next one starts.
const std::string& fuzz_scratch_folder();
std::string fuzz_scratch_path(std::string_view name);

// Whole files; false on failure.
bool fuzz_write_file(const std::string& path, FuzzBytes bytes);
std::vector<std::uint8_t> fuzz_read_file(const std::string& path);

// A software renderer on a small surface, made once (SDL's video started), for targets whose
// reader uploads into graphics memory; the target binds the drawing to it.
struct SDL_Renderer;
SDL_Renderer* fuzz_renderer();

// Checks over large areas, fast under the coverage instrumentation (which would otherwise add a
// call per byte): every byte equals value; no byte is above limit.
bool fuzz_all_bytes(const void* bytes, std::size_t size, std::uint8_t value);
bool fuzz_all_at_most(const void* bytes, std::size_t size, std::uint8_t limit);

// Little-endian fields of a fuzz input, read from a cursor that yields zeros past the end.
class FuzzCursor {
public:
    explicit FuzzCursor(FuzzBytes bytes) : bytes_(bytes) {}
    std::uint8_t u8();
    std::uint16_t u16();
    std::uint32_t u32();
    // The next `count` bytes, fewer at the end.
    FuzzBytes take(std::size_t count);
    FuzzBytes rest() { return take(bytes_.size() - at_); }
    bool empty() const { return at_ >= bytes_.size(); }

private:
    FuzzBytes bytes_;
    std::size_t at_ = 0;
};
