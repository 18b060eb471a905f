#pragma once
// The headless runner's "replay-position P II DIGEST FRAME" lines (--replay-digests), read back
// from its output: the game's own output may precede one on its line.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

struct ReplayPosition {
    std::string input, digest;  // the input byte and the gameplay digest, as printed
    bool operator==(const ReplayPosition&) const = default;
};

struct ReplayPositionLine {
    std::uint32_t position = 0;
    ReplayPosition at;
    std::uint32_t frame = 0;
    std::string text;  // the whole output line
};

// Every replay-position line of out, in order.
inline std::vector<ReplayPositionLine> replay_position_lines(const std::string& out) {
    std::vector<ReplayPositionLine> result;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t at = line.find("replay-position ");
        if (at == std::string::npos) continue;
        std::istringstream fields(line.substr(at + 16));
        ReplayPositionLine entry;
        if (!(fields >> entry.position >> entry.at.input >> entry.at.digest >> entry.frame)) continue;
        entry.text = line;
        result.push_back(std::move(entry));
    }
    return result;
}

using ReplayPart = std::map<std::uint32_t, ReplayPosition>;

// The lines split into parts where the position starts again; in each part the first line of a
// position.
inline std::vector<ReplayPart> replay_parts(const std::string& out) {
    std::vector<ReplayPart> parts;
    std::uint32_t last = 0;
    for (const ReplayPositionLine& line : replay_position_lines(out)) {
        if (parts.empty() || line.position < last) parts.emplace_back();
        parts.back().emplace(line.position, line.at);
        last = line.position;
    }
    return parts;
}

inline std::vector<std::uint8_t> file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
