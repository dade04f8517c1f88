// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The disc set and audio rate tables, byte for byte, and the rate lookup.

#include "velorata/engine.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

TEST(DiscSets, CaptionsCapacitiesAndSizes) {
    struct Row {
        std::string caption;
        std::string capacity;
        int megabytes;
    };
    const Row expected[engine::kDiscCount] = {
        {"1 CD (74 min)", "5324800", 650},
        {"1 CD (80 min)", "5734400", 700},
        {"2 CD (2x74 min)", "10649600", 1300},
        {"2 CD (2x80 min)", "11468800", 1400},
    };
    for (int i = 0; i < engine::kDiscCount; ++i) {
        const engine::DiscSet& disc = engine::kDiscSets[static_cast<std::size_t>(i)];
        SCOPED_TRACE(i);
        EXPECT_EQ(disc.caption, expected[i].caption);
        EXPECT_EQ(disc.capacity, expected[i].capacity);
        EXPECT_EQ(disc.megabytes, expected[i].megabytes);
        // The capacity is in kilobits: 8192 per MB.
        EXPECT_EQ(std::stoll(disc.capacity), 8192LL * disc.megabytes);
    }
}

TEST(AudioRows, ItemsAndRatesByteForByte) {
    struct Row {
        std::string item;
        std::string kbits;
        std::string kbytes;
    };
    const Row expected[engine::kAudioRowCount] = {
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
        {"20 kBit/s, Mono - 3 KB/s", "20", "3"},  // 2.5 rounded up, as the item says
        {"18 kBit/s, Mono - 3 KB/s", "18", "3"},  // 2.25 rounded up, as the item says
        {"16 kBit/s, Mono - 2 KB/s", "16", "2"},
        {"8 kBit/s, Mono - 1 KB/s", "8", "1"},
        {"Senza audio", "0", "0"},  // no audio adds nothing in either unit
    };
    for (int i = 0; i < engine::kAudioRowCount; ++i) {
        const engine::AudioRow& row = engine::kAudioRows[static_cast<std::size_t>(i)];
        SCOPED_TRACE(i);
        EXPECT_EQ(row.item, expected[i].item);
        EXPECT_EQ(row.kbits, expected[i].kbits);
        EXPECT_EQ(row.kbytes, expected[i].kbytes);
        // The lookup hands out exactly these texts, in the unit asked for.
        EXPECT_EQ(engine::audioRateLookup(i, false), expected[i].kbits);
        EXPECT_EQ(engine::audioRateLookup(i, true), expected[i].kbytes);
    }
}

TEST(AudioRows, LookupOutsideTableGivesNothing) {
    for (int row : {-1, engine::kAudioRowCount, INT_MIN, INT_MAX}) {
        for (bool diskSpaceOn : {false, true}) {
            EXPECT_EQ(engine::audioRateLookup(row, diskSpaceOn), std::nullopt)
                << "row " << row << (diskSpaceOn ? " KB/s" : " kbit/s");
        }
    }
}

}  // namespace

// The start texts of the form design, which the window, the page and
// velorata-calc take from the engine.
namespace {

TEST(StartTexts, AreTheFormDesigns) {
    const engine::StartTexts& s = engine::kStartTexts;
    EXPECT_STREQ(s.length, "90");
    EXPECT_STREQ(s.capacity, "");
    EXPECT_STREQ(s.dataRate, "0");
    EXPECT_STREQ(s.bitRate, "0");
    EXPECT_STREQ(s.fileSize, "0");
    EXPECT_STREQ(s.audioSize, "");
    EXPECT_STREQ(s.audioRate, "Label13");
}

}  // namespace
