// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The kit's one mouse: the control a held button pressed, and the drag in
// progress. A control that goes is forgotten by both.
#pragma once

namespace vcl {
class TControl;
}

namespace vcl::detail {

void Forget(const TControl* control);

}  // namespace vcl::detail
