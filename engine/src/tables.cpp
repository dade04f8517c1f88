// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The disc set and audio rate tables. Every value is stored as the literal
// text the registers receive; none is derived from another.

#include "velorata/engine.h"

namespace engine {

// Capacity in kilobits = size in MB x 8192.
const std::array<DiscSet, kDiscCount> kDiscSets = {{
    {"1 CD (74 min)", "5324800", 650},
    {"1 CD (80 min)", "5734400", 700},
    {"2 CD (2x74 min)", "10649600", 1300},
    {"2 CD (2x80 min)", "11468800", 1400},
}};

// Rows 14 and 15 round their KB/s value up to 3, as their item texts say.
// "Senza audio" has no audio track in either unit, so it adds nothing to the
// file size: its KB/s value is "0", not "1". No audio must cost no space;
// this is a deliberate product decision, not a rounding to undo.
const std::array<AudioRow, kAudioRowCount> kAudioRows = {{
    {"320 kBit/s, Stereo - 40 KB/s", "320", "40"},
    {"256 kBit/s, Stereo - 32 KB/s", "256", "32"},
    {"224 kBit/s, Stereo - 28 KB/s", "224", "28"},
    {"192 kBit/s, Stereo - 24 KB/s", "192", "24"},
    {"160 kBit/s, Stereo - 20 KB/s", "160", "20"},
    {"128 kBit/s, Stereo - 16 KB/s", "128", "16"},
    {"112 kBit/s, Stereo - 14 KB/s", "112", "14"},
    {"96 kBit/s, Stereo - 12 KB/s", "96", "12"},
    {"64 kBit/s, Mono - 8 KB/s", "64", "8"},
    {"56 kBit/s, Mono - 7 KB/s", "56", "7"},
    {"48 kBit/s, Mono - 6 KB/s", "48", "6"},
    {"40 kBit/s, Mono - 5 KB/s", "40", "5"},
    {"32 kBit/s, Mono - 4 KB/s", "32", "4"},
    {"24 kBit/s, Mono - 3 KB/s", "24", "3"},
    {"20 kBit/s, Mono - 3 KB/s", "20", "3"},
    {"18 kBit/s, Mono - 3 KB/s", "18", "3"},
    {"16 kBit/s, Mono - 2 KB/s", "16", "2"},
    {"8 kBit/s, Mono - 1 KB/s", "8", "1"},
    {"Senza audio", "0", "0"},
}};

std::optional<std::string> audioRateLookup(int row, bool diskSpaceOn) {
    if (row < 0 || row >= kAudioRowCount) return std::nullopt;
    const AudioRow& entry = kAudioRows[static_cast<std::size_t>(row)];
    return std::string(diskSpaceOn ? entry.kbytes : entry.kbits);
}

}  // namespace engine
