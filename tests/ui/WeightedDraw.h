// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The random window sessions' choice of the next action: one drawn with a
// probability proportional to its weight. An action that cannot run in the
// window's present state answers false and another is drawn, up to 20 times,
// so that a seed always gives the same session.
#pragma once

#include <QRandomGenerator>

#include <functional>
#include <vector>

namespace uitest {

struct WeightedAction {
    int weight;
    std::function<bool()> run;  // false: not possible now, draw again
};

// True once an action has run; false when every draw was refused.
inline bool RunWeighted(QRandomGenerator& rng, const std::vector<WeightedAction>& actions) {
    int total = 0;
    for (const WeightedAction& a : actions) total += a.weight;
    for (int attempt = 0; attempt < 20; ++attempt) {
        int pick = static_cast<int>(rng.bounded(total));
        for (const WeightedAction& a : actions) {
            if (pick < a.weight) {
                if (a.run()) return true;
                break;
            }
            pick -= a.weight;
        }
    }
    return false;
}

}  // namespace uitest
