// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The page draws the forms' look (pictures, colours, fonts, names for
// assistive technology) from the files the window exporter writes, so the
// desktop's look steps do nothing here.
#include "Unit1.h"
#include "Unit2.h"

namespace velorata {

void TForm1::ApplyWindowLook() {}
void TForm1::ApplyControlLook() {}
void TForm1::SetUpAccessibility() {}
void TForm2::ApplyLook() {}

}  // namespace velorata
