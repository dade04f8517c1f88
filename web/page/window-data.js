// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What the build measured of the real window that no state can carry (the
// build fills it in, web/build/module-data.mjs): the box of each label for
// each text it shows, the frame's height, and the names and descriptions
// given to assistive technology with each caption set, found by the text the
// key control shows.
export const WINDOW = /*WINDOW*/null;
// A number's box in a result label by the window's sizing rule, with that
// label's number metrics: the build's own function, so that its check and
// the page size numbers alike.
export const numberBox = /*NUMBER_BOX*/null;
