// The real game modules as the launcher sees them: what they export, and that an unload really
// unloads, so that every run starts from the module's initial globals.
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include "platform/frame/vblank.hpp"
#include "tests/support/temp_folder.hpp"
#include "tests/support/elf_symbols.hpp"
#include "tools/iso/iso_writer.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace {

using RunMode = bool (*)(SDL_Renderer*, const char*, const char*, const char*, int, int*);

struct ModuleCase {
    const char* name;
    const char* path;
    int mode_index;  // the mode the reload test runs it with
    bool ivory_crown;
};

const ModuleCase module_cases[] = {
    {"play-mode", PLAY_MODE_MODULE, 4, true},
    {"ember-mode", EMBER_MODE_MODULE, 2, false},
};

TEST(Modules, ExportOnlyTheEntry) {
    for (const auto& m : module_cases) {
        SCOPED_TRACE(m.name);
        const ElfSymbols symbols = elf_read_symbols(m.path);
        ASSERT_TRUE(symbols.ok);
        EXPECT_EQ(elf_exported_names(symbols), std::vector<std::string>{"pc_run_mode"});
        // Without .symtab the reload test below could not find the globals it watches.
        EXPECT_FALSE(symbols.all.empty());
    }
}

TEST(Modules, OnlyPlayModeHasTheIvoryCrownEdition) {
    for (const auto& m : module_cases) {
        SCOPED_TRACE(m.name);
        const ElfSymbols symbols = elf_read_symbols(m.path);
        ASSERT_TRUE(symbols.ok);
        const bool has_flag = elf_find(symbols.all, "g_ivory_crown_active") != nullptr;
        EXPECT_EQ(has_flag, m.ivory_crown);
        if (!m.ivory_crown) {
            for (const auto& s : symbols.all) EXPECT_EQ(s.name.find("ivory_crown"), std::string::npos) << s.name;
        }
    }
}

// Routines that only the first edition's rules call are not built into ember-mode: the bee
// container's spawn into the Ivory Crown edition's bee records and the stage-3 boss's
// second-loop spread.
TEST(Modules, TheSecondEditionLeavesOutTheIvoryCrownRoutines) {
    for (const auto& m : module_cases) {
        SCOPED_TRACE(m.name);
        const ElfSymbols symbols = elf_read_symbols(m.path);
        ASSERT_TRUE(symbols.ok);
        for (const char* routine : {"bee_pickup_spawn", "stage3_boss_fire_loop_spread"}) {
            const bool built = std::any_of(symbols.all.begin(), symbols.all.end(), [&](const ElfSymbol& s) {
                return s.type == STT_FUNC && s.name.find(routine) != std::string::npos;
            });
            EXPECT_EQ(built, m.ivory_crown) << routine;
        }
    }
}

// A headless window and renderer for the runs, and the synthetic disc.
class ModuleRun : public ::testing::Test {
protected:
    void SetUp() override {
        // The game's boot opens the memory cards under the preference folder.
        ASSERT_EQ(SDL_setenv_unsafe("XDG_DATA_HOME", temp.path().c_str(), 1), 0);
        SDL_SetHintWithPriority(SDL_HINT_VIDEO_DRIVER, "dummy", SDL_HINT_OVERRIDE);
        ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_GAMEPAD)) << SDL_GetError();
        window = SDL_CreateWindow("module", 768, 576, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        renderer = SDL_CreateRenderer(window, "software");
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        disc = temp.file("disc.iso");
        ASSERT_TRUE(iso::save_file(disc, iso::build_image(test_disc::build_test_disc())));
    }
    void TearDown() override {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }

    // The address of a module global, from its symbol and the module's load bias.
    static unsigned char* global_address(void* handle, const ElfSymbols& symbols, const char* name) {
        const ElfSymbol* symbol = elf_find(symbols.all, name);
        link_map* map = nullptr;
        if (!symbol || dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map) return nullptr;
        return reinterpret_cast<unsigned char*>(map->l_addr + symbol->value);
    }

    static std::uint64_t next_field(const unsigned char* pacing) {
        std::uint64_t value;
        std::memcpy(&value, pacing + offsetof(FieldPacing, next_field), sizeof value);
        return value;
    }
    static std::uint32_t word(const unsigned char* at) {
        std::uint32_t value;
        std::memcpy(&value, at, sizeof value);
        return value;
    }

    TempFolder temp;
    std::string disc;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
};

TEST_F(ModuleRun, AReloadStartsFromTheInitialGlobals) {
    for (const auto& m : module_cases) {
        SCOPED_TRACE(m.name);
        const ElfSymbols symbols = elf_read_symbols(m.path);
        ASSERT_TRUE(symbols.ok);

        void* handle = dlopen(m.path, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
        auto run_mode = reinterpret_cast<RunMode>(dlsym(handle, "pc_run_mode"));
        ASSERT_NE(run_mode, nullptr);
        unsigned char* pacing = global_address(handle, symbols, "g_field_pacing");
        ASSERT_NE(pacing, nullptr);
        EXPECT_EQ(next_field(pacing), 0u);

        // The window is closed before the first frame: the run starts its clock and ends.
        SDL_Event quit{};
        quit.type = SDL_EVENT_QUIT;
        ASSERT_TRUE(SDL_PushEvent(&quit));
        int next_mode = -1;
        EXPECT_TRUE(run_mode(renderer, disc.c_str(), m.path, nullptr, m.mode_index, &next_mode)) << SDL_GetError();
        EXPECT_EQ(next_mode, 0);
        EXPECT_NE(next_field(pacing), 0u);
        if (m.ivory_crown) {
            const unsigned char* flag = global_address(handle, symbols, "g_ivory_crown_active");
            ASSERT_NE(flag, nullptr);
            EXPECT_EQ(word(flag), 1u);
        }

        ASSERT_EQ(dlclose(handle), 0);
        // Really gone: nothing (no unique symbol, no thread-local destructor) pins it in memory.
        void* still_loaded = dlopen(m.path, RTLD_NOW | RTLD_NOLOAD);
        EXPECT_EQ(still_loaded, nullptr);
        if (still_loaded) dlclose(still_loaded);

        handle = dlopen(m.path, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
        pacing = global_address(handle, symbols, "g_field_pacing");
        ASSERT_NE(pacing, nullptr);
        EXPECT_EQ(next_field(pacing), 0u);
        if (m.ivory_crown) {
            EXPECT_EQ(word(global_address(handle, symbols, "g_ivory_crown_active")), 0u);
        }
        dlclose(handle);
    }
}

}  // namespace
