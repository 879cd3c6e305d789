#pragma once
// The tick of the card controls' animation timer: its own message number and
// its period.
#include <cstdint>

constexpr uint32_t WM_QV_ANIMETICK = 0x49C;
constexpr uint32_t kCardTickMs = 50;
