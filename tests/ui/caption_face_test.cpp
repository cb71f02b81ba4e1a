// SPDX-License-Identifier: MIT
// The window's compiled-in face draws every character of printable ASCII, the Latin-1
// Supplement and Latin Extended-A itself, so that names in European languages read whole
// on a system without fonts: no character of those ranges falls back to another face.
#include <QFont>
#include <QFontMetrics>
#include <QtTest>

#include "tests/ui/opened_window.h"
#include "tests/ui/self_images.h"

namespace {

QString Characters(char32_t first, char32_t last)
{
    QString characters;
    for (char32_t code = first; code <= last; ++code)
        characters += QString::fromUcs4(&code, 1);
    return characters;
}

}  // namespace

class CaptionFaceTest : public QObject {
    Q_OBJECT

private slots:
    void faceDrawsTheCharacters_data();
    void faceDrawsTheCharacters();
};

void CaptionFaceTest::faceDrawsTheCharacters_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("printable ASCII") << Characters(0x20, 0x7e);
    QTest::newRow("Latin-1 Supplement") << Characters(0xa0, 0xff);
    QTest::newRow("Latin Extended-A") << Characters(0x100, 0x17f);
    QTest::newRow("names") << QString::fromUtf8(
        "Dvo\u0159\u00e1k \u0141\u00f3d\u017a \u00c6r\u00f8sk\u00f8bing \u0152uvre "
        "Stra\u00dfe \u0130stanbul \u0151r\u00fcl\u0151 \u00e5r \u00f1and\u00fa");
}

void CaptionFaceTest::faceDrawsTheCharacters()
{
    QFETCH(QString, text);

    OpenedWindow opened(PlainProgramImage());
    QFont face = opened.window->font();
    // The face alone: a character it lacks is not taken from another.
    face.setStyleStrategy(QFont::NoFontMerging);
    const QFontMetrics metrics(face);
    QCOMPARE(QFontInfo(face).family(), QString("Quillpack Condensed"));
    QString missing;
    for (const char32_t code : text.toUcs4()) {
        if (!metrics.inFontUcs4(code))
            missing += QString::number(code, 16) + ' ';
    }
    QCOMPARE(missing, QString());
}

QTEST_MAIN(CaptionFaceTest)
#include "caption_face_test.moc"
