// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// vcl::Guarded for the kit's own calls. Every distinct callable handed to
// Guarded as a std::function costs the page's module a whole wrapper class;
// these all pass through one, with a plain function per call site.
#pragma once

#include <type_traits>

namespace vcl::detail {

void GuardedThunk(void (*body)(void* context), void* context);

template <class Body>
void Guard(Body&& body) {
    using Callable = std::remove_reference_t<Body>;
    GuardedThunk([](void* context) { (*static_cast<Callable*>(context))(); }, &body);
}

}  // namespace vcl::detail
