#include "launcher/desktop.hpp"

#include <SDL3/SDL.h>

#include "launcher/presentation.hpp"
#include "launcher/window_placement.hpp"
#include "platform/disc/disc_image.hpp"
#include "platform/host/host_file.hpp"

namespace {

constexpr const char* preference_organisation = "IlkRoVan";
constexpr const char* preference_application = "IlkRoVan";
constexpr int placement_text_capacity = 96;

// A file in the preference folder ("%s%s"), SDL_malloc'd; nullptr when the folder cannot be had.
char* preference_file_path(const char* name) {
    char* folder = SDL_GetPrefPath(preference_organisation, preference_application);
    if (!folder) return nullptr;
    char* path = nullptr;
    if (SDL_asprintf(&path, "%s%s", folder, name) < 0) path = nullptr;
    SDL_free(folder);
    return path;
}

std::size_t utf16_length(const char16_t* text) {
    std::size_t length = 0;
    while (text[length]) ++length;
    return length;
}

// Stores the absolute form of the path in "disc-path". False when any step fails.
bool store_disc_location(const char* path) {
    char* target = preference_file_path("disc-path");
    if (!target) return false;
    bool stored = false;
    auto* wide = reinterpret_cast<char16_t*>(SDL_iconv_string("UTF-16LE", "UTF-8", path, SDL_strlen(path) + 1));
    if (wide) {
        char16_t* full = pc_host_full_path16(wide);
        if (full) {
            char* utf8 = SDL_iconv_string("UTF-8", "UTF-16LE", reinterpret_cast<const char*>(full),
                                          utf16_length(full) * 2 + 2);
            if (utf8) stored = save_preference(target, utf8);
            SDL_free(utf8);
            SDL_free(full);
        }
        SDL_free(wide);
    }
    SDL_free(target);
    return stored;
}

// What the launcher holds from start-up to clean-up.
struct Launcher {
    int first_mode;
    SDL_Window* window;
    SDL_Renderer* renderer;
    WindowPlacement placement;
    char* placement_path;
};

// Saves the placement, releases everything and shuts SDL down; returns the exit code.
int launcher_end(Launcher& launcher, int exit_code) {
    char text[placement_text_capacity];
    const bool fitted = pc_save_window(&launcher.placement, text, sizeof text);
    if (launcher.placement_path && fitted && !save_preference(launcher.placement_path, text)) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Could not save the window placement");
    }
    if (launcher.renderer) SDL_DestroyRenderer(launcher.renderer);
    SDL_DestroyWindow(launcher.window);
    SDL_free(launcher.placement_path);
    SDL_Quit();
    return exit_code;
}

// A stop is shown to the player in a message box over the window, however the program was
// started (from a desktop, a terminal or a script with the disc's path), and the window stays
// until the box is closed; it is also logged for a terminal or a log file.
int launcher_fatal(Launcher& launcher) {
    char* reason = SDL_strdup(SDL_GetError());
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Game stopped. %s", reason ? reason : "");
    const char* message = reason && *reason ? reason : "Could not load the retail disc image.";
    if (!SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, titles[launcher.first_mode],
                                  message_box_text(message).c_str(), launcher.window)) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Could not show the message box: %s", SDL_GetError());
    }
    SDL_free(reason);
    return launcher_end(launcher, 1);
}

// Asks the user for the disc image. Returns the chosen path (SDL_malloc'd), or nullptr with
// `cancelled` telling a cancel from a dialog error.
char* disc_ask(SDL_Window* window, bool* cancelled) {
    static const SDL_DialogFileFilter filters[] = {{"Retail PS2 disc image", "iso"}};
    DiscDialogState state{};
    SDL_ShowOpenFileDialog(disc_selected, &state, window, filters, 1, nullptr, false);
    // The dialog finishes through events on some platforms: keep pumping until it has answered.
    while (SDL_GetAtomicInt(&state.done) == 0) {
        SDL_PumpEvents();
        SDL_Delay(10);
    }
    *cancelled = state.cancelled;
    return state.path;
}

// Chooses and checks the disc image, stores its location and runs the modes.
int launcher_play(Launcher& launcher, const char* argument) {
    char* stored = load_disc_location();

    if (!argument && stored && disc_check(stored)) {
        const bool played = run_modes(launcher.window, launcher.renderer, stored, launcher.first_mode);
        SDL_free(stored);
        return played ? launcher_end(launcher, 0) : launcher_fatal(launcher);
    }

    char* chosen = nullptr;
    const char* path = argument;
    if (!path) {
        bool cancelled = false;
        chosen = disc_ask(launcher.window, &cancelled);
        if (!chosen) {
            SDL_free(stored);
            if (cancelled) return launcher_end(launcher, 0);
            SDL_SetError("Could not open a file dialog (%s). Start the program with the disc image's path "
                         "after its name, for example: launcher /path/to/disc.iso",
                         SDL_GetError());
            return launcher_fatal(launcher);
        }
        path = chosen;
    }

    if (!disc_check(path)) {
        SDL_free(chosen);
        SDL_free(stored);
        return launcher_fatal(launcher);
    }
    if ((!stored || SDL_strcmp(stored, path) != 0) && !store_disc_location(path)) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Could not save the disc location");
    }
    SDL_free(stored);

    // The module gets the path as the user gave it; only "disc-path" holds the absolute form.
    const bool played = run_modes(launcher.window, launcher.renderer, path, launcher.first_mode);
    SDL_free(chosen);
    return played ? launcher_end(launcher, 0) : launcher_fatal(launcher);
}

}  // namespace

char* load_disc_location() {
    char* disc_path_file = preference_file_path("disc-path");
    char* stored = disc_path_file ? static_cast<char*>(SDL_LoadFile(disc_path_file, nullptr)) : nullptr;
    SDL_free(disc_path_file);
    return stored;
}

std::string message_box_text(const char* text, std::size_t width) {
    std::string out;
    std::size_t line = 0;  // bytes on the current line
    const std::size_t length = SDL_strlen(text);
    std::size_t i = 0;
    while (i < length) {
        if (text[i] == '\n') {
            out += '\n';
            line = 0;
            ++i;
            continue;
        }
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < length && text[end] != ' ' && text[end] != '\n') ++end;
        std::size_t word = end - i;
        if (line > 0 && line + 1 + word <= width) {
            out += ' ';
            ++line;
        } else if (line > 0) {
            out += '\n';
            line = 0;
        }
        while (word > width) {
            // Cut after the last separator that fits, else at the width, on a character start.
            std::size_t cut = width;
            for (std::size_t k = width; k > 1; --k) {
                if (text[i + k - 1] == '/' || text[i + k - 1] == '\\') {
                    cut = k;
                    break;
                }
            }
            while (cut > 1 && (static_cast<unsigned char>(text[i + cut]) & 0xC0) == 0x80) --cut;
            out.append(text + i, cut);
            out += '\n';
            i += cut;
            word -= cut;
        }
        out.append(text + i, word);
        line += word;
        i = end;
    }
    return out;
}

bool disc_check(const char* path) {
    DiscImage* image = disc_image_open(path);
    DiscExtent extent{};
    const bool found = image && disc_image_find(image, disc_boot_file, &extent);
    if (image) disc_image_close(image);
    if (!found) SDL_SetError("Could not open the Ilk-Ro-Van disc at %s", path);
    return found;
}

int launcher_main(int argc, char* argv[], int first_mode) {
    if (argc == 2 && SDL_strcmp(argv[1], "--check-install") == 0) {
        if (run_modes(nullptr, nullptr, nullptr, first_mode)) return 0;
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Could not load game module: %s", SDL_GetError());
        return 1;
    }
    if (argc > 2) {
        SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "Usage: %s [retail PS2 ISO]", argv[0]);
        return 1;
    }
    const char* argument = argc == 2 ? argv[1] : nullptr;

    if (!SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_GAMEPAD)) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Game stopped. %s", SDL_GetError());
        return 1;
    }
    Launcher launcher{};
    launcher.first_mode = first_mode;
    launcher.window = SDL_CreateWindow(titles[first_mode], 768, 576,
                                       SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIGH_PIXEL_DENSITY);
    if (!launcher.window) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Game stopped. %s", SDL_GetError());
        SDL_Quit();
        return 1;
    }

    launcher.placement_path = preference_file_path("window-placement");
    char* placement_text =
        launcher.placement_path ? static_cast<char*>(SDL_LoadFile(launcher.placement_path, nullptr)) : nullptr;
    pc_restore_window(&launcher.placement, launcher.window, placement_text);
    SDL_free(placement_text);

    launcher.renderer = pc_create_renderer(launcher.window);
    if (!launcher.renderer || !SDL_ShowWindow(launcher.window)) return launcher_fatal(launcher);
    pc_window_shown(&launcher.placement);

    return launcher_play(launcher, argument);
}

bool run_modes(SDL_Window* window, SDL_Renderer* renderer, const char* disc_path, int first_mode) {
    const char* base = SDL_GetBasePath();
    if (!base) return false;

    int mode = first_mode;
    for (;;) {
        // Modules only ask for modes 1 to 4; anything else must not index the tables.
        if (mode < 1 || mode >= mode_count) {
            return SDL_SetError("A game module asked for mode %d, which does not exist", mode);
        }
        if (window) SDL_SetWindowTitle(window, titles[mode]);

        char* module_path = nullptr;
        if (SDL_asprintf(&module_path, "%s%s%s", base, "", modules[mode]) < 0) return false;
        SDL_SharedObject* library = SDL_LoadObject(module_path);
        if (!library) {
            SDL_free(module_path);
            return false;
        }
        const auto run_mode = reinterpret_cast<RunModeFunction>(SDL_LoadFunction(library, "pc_run_mode"));
        int next_mode = 0;
        bool result = run_mode != nullptr;
        if (run_mode && disc_path) {
            char* quick_state_path = preference_file_path("quick.state");
            result = run_mode(renderer, disc_path, module_path, quick_state_path, mode, &next_mode);
            SDL_free(quick_state_path);
        }
        SDL_free(module_path);
        SDL_UnloadObject(library);

        if (!result) return false;
        if (next_mode == 0) return true;
        mode = next_mode;
    }
}

bool save_preference(const char* path, const char* text) {
    char* temporary = nullptr;
    if (SDL_asprintf(&temporary, "%s.%d.tmp", path, pc_host_process_id()) < 0) return false;
    if (SDL_SaveFile(temporary, text, SDL_strlen(text)) && SDL_RenamePath(temporary, path)) {
        SDL_free(temporary);
        return true;
    }
    // Keep the reason of the failure, not that of the clean-up.
    char* reason = SDL_strdup(SDL_GetError());
    SDL_RemovePath(temporary);
    SDL_SetError("%s", reason ? reason : "");
    SDL_free(reason);
    SDL_free(temporary);
    return false;
}

void SDLCALL disc_selected(void* state, const char* const* file_list, int filter) {
    (void)filter;
    auto* dialog = static_cast<DiscDialogState*>(state);
    if (!file_list) {
        dialog->path = nullptr;
        dialog->cancelled = false;
    } else if (!file_list[0] || !*file_list[0]) {
        dialog->cancelled = true;
    } else {
        dialog->path = SDL_strdup(file_list[0]);
        dialog->cancelled = false;
    }
    // Written last: the main thread reads the record once it sees this.
    SDL_SetAtomicInt(&dialog->done, 1);
}
