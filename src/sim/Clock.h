#pragma once
#include <cstdint>
#include <string>

constexpr std::int32_t TicksPerSecond = 10;
constexpr std::int32_t TicksPerMinute = 600;
constexpr std::int32_t TicksPerHour = 36000;

// "hh:mm:ss" of a non-negative tick count; tenths are dropped, the hour wraps at 24.
std::string FormatClock(std::int32_t ticks);
