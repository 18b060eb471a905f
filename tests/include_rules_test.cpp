// The include rules of the source tree, read from the sources themselves:
//   platform/ includes nothing of game/ or module/: the services are edition-independent and
//             serve the gallery too, which has no game code;
//   game/     includes no SDL header: the game reaches SDL only through the platform's services;
//   module/   includes of game/ only the public game header, game/game.hpp: the host meets the
//             game there and nowhere else.
// A failure lists every offending line as "file:line: text".
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// The path of an #include line ("game/game.hpp" for `#include "game/game.hpp"`), with leading
// "./" and "../" taken off, so that a relative form is judged as the tree path it names; nothing
// for any other line.
std::optional<std::string> included_path(const std::string& line) {
    static const std::regex include(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
    std::smatch match;
    if (!std::regex_search(line, match, include)) return std::nullopt;
    std::string path = match[1];
    for (;;) {
        if (path.rfind("./", 0) == 0) {
            path.erase(0, 2);
        } else if (path.rfind("../", 0) == 0) {
            path.erase(0, 3);
        } else {
            return path;
        }
    }
}

struct Rule {
    const char* folder;             // checked with everything below it
    std::regex forbidden;           // on the included path
    std::set<std::string> allowed;  // included paths allowed all the same
};

struct Scan {
    std::size_t files = 0;
    std::vector<std::string> offences;  // "file:line: text"
};

Scan scan(const fs::path& root, const Rule& rule) {
    Scan result;
    const fs::path folder = root / rule.folder;
    if (!fs::is_directory(folder)) return result;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() ||
            (extension != ".hpp" && extension != ".cpp" && extension != ".h" && extension != ".c")) {
            continue;
        }
        ++result.files;
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            const std::optional<std::string> path = included_path(line);
            if (path && std::regex_search(*path, rule.forbidden) && !rule.allowed.contains(*path)) {
                result.offences.push_back(fs::relative(entry.path(), root).generic_string() + ":" +
                                          std::to_string(number) + ": " + line);
            }
        }
    }
    return result;
}

TEST(IncludeRules, IncludeLinesAreReadInEveryForm) {
    struct Case {
        const char* line;
        const char* path;  // nullptr: not an include
    };
    const Case cases[] = {
        {R"(#include "game/game.hpp")", "game/game.hpp"},
        {R"(#include <SDL3/SDL.h>)", "SDL3/SDL.h"},
        {R"(  #  include   "module/frame_step.hpp"  // why)", "module/frame_step.hpp"},
        {R"(#include "../game/runtime/main.hpp")", "game/runtime/main.hpp"},
        {R"(#include "./../../platform/pad/pad.hpp")", "platform/pad/pad.hpp"},
        {R"(// #include "game/runtime/main.hpp")", nullptr},
        {R"(#define X "game/runtime/main.hpp")", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::optional<std::string> path = included_path(c.line);
        if (c.path) {
            ASSERT_TRUE(path.has_value());
            EXPECT_EQ(*path, c.path);
        } else {
            EXPECT_FALSE(path.has_value()) << *path;
        }
    }
}

TEST(IncludeRules, EachLayerIncludesOnlyWhatItMay) {
    const fs::path root = ILKROVAN_SOURCE_DIR;
    struct Named {
        const char* why;
        Rule rule;
    };
    const Named rules[] = {
        {"platform/ includes nothing of game/ or module/", {"platform", std::regex("^(game|module)/"), {}}},
        {"game/ includes no SDL header", {"game", std::regex("^SDL3/"), {}}},
        {"module/ includes of game/ only the public game header",
         {"module", std::regex("^game/"), {"game/game.hpp"}}},
    };
    for (const Named& named : rules) {
        SCOPED_TRACE(named.why);
        const Scan result = scan(root, named.rule);
        EXPECT_GT(result.files, 0u) << "no sources under " << (root / named.rule.folder).string();
        std::string list;
        for (const std::string& offence : result.offences) list += "\n  " + offence;
        EXPECT_TRUE(result.offences.empty()) << named.why << "; offending lines:" << list;
    }
}

}  // namespace
