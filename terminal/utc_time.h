// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

namespace terminal {

// Seconds since 1970 (negative before) as "YYYY-MM-DDTHH:MM:SSZ" in the proleptic
// Gregorian calendar, for every year from -9999 to 9999 (years with fewer digits are
// padded to four, a year before 1 is written with a minus); a time outside them is
// written as its seconds, "@<seconds>", so that no time is lost or misread.
std::string UtcTimeText(std::int64_t seconds);

}  // namespace terminal
