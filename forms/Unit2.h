// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The Info dialog: version, release notes and the copying warning in the
// current language.
#pragma once

#include <vcl/Forms.h>

namespace velorata {

using namespace vcl;

class TForm2 : public TForm {
public:
    explicit TForm2(TComponent* owner);

    TImage* Image1;
    TMemo* Memo1;  // Italian about text
    TButton* Button1;
    TBevel* Bevel1;
    TBevel* Bevel2;
    TBevel* Bevel3;
    TMemo* Memo2;  // English about text

    void FormCreate(TObject* Sender);

private:
    // The toolkit's own look: icon, banner picture, memo colours, names for
    // assistive technology.
    void ApplyLook();
};

// The hidden instance created at start-up; the Info button opens fresh ones.
extern TForm2* Form2;

}  // namespace velorata
