#pragma once
// A field clock for tests: time moves only when the code sleeps or the test advances it, so no
// test waits for real time.

#include <cstdint>
#include <vector>

#include "platform/frame/vblank.hpp"

struct ManualClock final : FieldClock {
    std::uint64_t t = 1'000'000'000;
    std::vector<std::uint64_t> sleeps;
    std::uint64_t now_ns() override { return t; }
    void sleep_ns(std::uint64_t duration) override {
        sleeps.push_back(duration);
        t += duration;
    }
};
