// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Font family lists are cut to the installed families before Qt sees them
// (a missing family costs a fontconfig fallback search per font style), and
// the forms' fonts name only the first of them. The cut must never change
// which face a control gets: installed families keep their order and
// spelling, and a list with none installed stays as it was.
#include "UiFixture.h"

#include <QFontDatabase>
#include <QFontInfo>

class TestInstalledFamilies : public QObject {
    Q_OBJECT

private slots:
    // scripts/setup.sh installs both; without them nothing below would check a cut.
    void initTestCase() {
        const QStringList known = QFontDatabase::families();
        QVERIFY2(known.contains(QStringLiteral("Liberation Sans")) && known.contains(QStringLiteral("DejaVu Sans")),
                 "needs the Liberation and DejaVu fonts that scripts/setup.sh installs");
    }

    void cut_data() {
        QTest::addColumn<QStringList>("families");
        QTest::addColumn<QStringList>("expected");
        const QString missing = QStringLiteral("Velorata No Such Face");
        const QString liberation = QStringLiteral("Liberation Sans"), dejavu = QStringLiteral("DejaVu Sans");
        QTest::newRow("missing first") << QStringList{missing, liberation, dejavu} << QStringList{liberation, dejavu};
        QTest::newRow("missing between") << QStringList{dejavu, missing, liberation} << QStringList{dejavu, liberation};
        QTest::newRow("order kept") << QStringList{dejavu, liberation} << QStringList{dejavu, liberation};
        QTest::newRow("spelling kept") << QStringList{QStringLiteral("liberation SANS")}
                                       << QStringList{QStringLiteral("liberation SANS")};
        QTest::newRow("none installed") << QStringList{missing, QStringLiteral("Velorata Other Face")}
                                        << QStringList{missing, QStringLiteral("Velorata Other Face")};
    }
    void cut() {
        QFETCH(QStringList, families);
        QFETCH(QStringList, expected);
        QCOMPARE(vcl::TApplication::InstalledFamilies(families), expected);
        // One family alone: the first the cut keeps.
        QCOMPARE(vcl::TApplication::InstalledFamily(families), expected.first());
    }

    // The forms' font is the face its full list gives, named alone so that
    // Qt looks for fallback faces only for a glyph that face lacks.
    void defaultFontFaceUnchanged() {
        QFont full;
        full.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                          QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")});
        full.setPixelSize(11);
        full.setStyleHint(QFont::SansSerif);
        const QFontInfo chosen(vcl::TApplication::DefaultFont()), fromFull(full);
        QCOMPARE(chosen.family(), fromFull.family());
        QCOMPARE(chosen.styleName(), fromFull.styleName());
        QCOMPARE(chosen.pixelSize(), 11);
        QCOMPARE(vcl::TApplication::DefaultFont().families(), QStringList{fromFull.family()});
    }
};

VELORATA_UI_TEST_MAIN(TestInstalledFamilies)
#include "tst_installed_families.moc"
