// The preference file "disc-path": the input is its text after a fixed folder, the target's
// sandbox, so that whatever the text names stays inside it (a text with ".." is not tried). The
// sandbox holds the test disc ("disc.iso"), an empty file, a text file and a folder. The launcher
// loads the file and checks the path it names: only the test disc is accepted; anything else is
// refused with a message naming the path.
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include <SDL3/SDL.h>

#include "launcher/desktop.hpp"
#include "tests/fuzz/support/fuzz_disc.hpp"
#include "tests/fuzz/support/fuzz_target.hpp"

namespace {

namespace fs = std::filesystem;

std::string sandbox;
std::string preference_file;

}  // namespace

void fuzz_setup() {
    sandbox = fuzz_scratch_path("sandbox") + "/";
    std::error_code error;
    fs::create_directories(sandbox + "folder.iso", error);
    fs::copy_file(test_disc_image(), sandbox + "disc.iso", fs::copy_options::overwrite_existing, error);
    FUZZ_REQUIRE(!error, "the sandbox holds the test disc");
    fuzz_write_file(sandbox + "empty.iso", {});
    const std::string_view notes = "not a disc image\n";
    fuzz_write_file(sandbox + "notes.txt", FuzzBytes(reinterpret_cast<const std::uint8_t*>(notes.data()), notes.size()));
    char* folder = SDL_GetPrefPath("IlkRoVan", "IlkRoVan");
    FUZZ_REQUIRE(folder != nullptr, "the preference folder is there");
    preference_file = std::string(folder) + "disc-path";
    SDL_free(folder);
}

void fuzz_write_seeds(FuzzSeeds& seeds) {
    seeds.add_text("disc", "disc.iso");
    seeds.add_text("dot-disc", "./disc.iso");
    seeds.add_text("empty", "empty.iso");
    seeds.add_text("folder", "folder.iso");
    seeds.add_text("notes", "notes.txt");
    seeds.add_text("missing", "missing.iso");
    seeds.add_text("newline", "disc.iso\n");
    seeds.add_text("utf8", "d\xC3\xADsc.iso");
}

void fuzz_one_input(FuzzBytes input) {
    const std::string text(input.begin(), input.end());
    if (text.find("..") != std::string::npos) return;
    const std::string contents = sandbox + text;
    FUZZ_REQUIRE(fuzz_write_file(preference_file, FuzzBytes(reinterpret_cast<const std::uint8_t*>(contents.data()),
                                                            contents.size())),
                 "the preference file is written");
    char* stored = load_disc_location();
    FUZZ_REQUIRE(stored != nullptr, "the preference file loads");
    FUZZ_REQUIRE(std::strncmp(stored, contents.data(), contents.size()) == 0 &&
                     std::strlen(stored) == strnlen(contents.data(), contents.size()),
                 "the stored location is the file's text up to its first zero byte");
    SDL_ClearError();
    if (disc_check(stored)) {
        std::error_code error;
        FUZZ_REQUIRE(fs::equivalent(fs::path(stored), fs::path(sandbox + "disc.iso"), error) && !error,
                     "only the test disc is accepted");
    } else {
        FUZZ_REQUIRE(std::strstr(SDL_GetError(), "Could not open the Ilk-Ro-Van disc at ") == SDL_GetError(),
                     "a refused location is reported");
    }
    SDL_free(stored);
}
