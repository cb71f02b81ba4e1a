// SPDX-License-Identifier: MIT
// The terminal face counts a password's characters without the toolkit; the window counts
// them as QString::size. On every row both counts are the expected one, invalid UTF-8
// included (each byte outside a well-formed sequence is one replacement character).
#include <QByteArray>
#include <QString>
#include <QtTest>
#include <string_view>

#include "engine/text/utf16_units.h"

// Each row gives one byte string and one literal count, and the test slot holds QString::fromUtf8
// and Utf16Units to that same count. Qt Test runs the _data slot first, then the test slot once
// per row.
class PasswordUnitsTest : public QObject {
    Q_OBJECT

private slots:
    void countsAsTheWindow_data();
    void countsAsTheWindow();
};

void PasswordUnitsTest::countsAsTheWindow_data()
{
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<int>("units");
    // The length comes from the view, not a terminator, so a row can carry a zero byte.
    const auto row = [](const char* name, std::string_view bytes, int units) {
        QTest::newRow(name) << QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()))
                            << units;
    };
    row("empty", "", 0);
    row("ASCII", "password", 8);
    row("accented", "p\xC3\xA4ssw\xC3\xB6rd", 8);
    row("CJK", "\xE5\xAF\x86\xE7\xA0\x81\xE5\xAF\x86\xE7\xA0\x81", 4);
    // Code points above U+FFFF take a surrogate pair: 2 x 2 = 4.
    row("astral, two units each", "\xF0\x9F\x94\x91\xF0\x90\x80\x80", 4);
    row("highest code point", "\xF4\x8F\xBF\xBF", 2);
    row("noncharacter U+FFFE", "\xEF\xBF\xBE", 1);
    row("leading byte order mark dropped", "\xEF\xBB\xBFpw", 2);
    row("byte order mark inside kept", "pw\xEF\xBB\xBF", 3);
    // Without the explicit 9 the view would end at the zero and hold 4 bytes.
    row("zero byte inside", std::string_view("pass\0word", 9), 9);
    // The literal is split because b is a hex digit and would extend the \x80 escape.
    row("stray continuation", "a\x80" "b", 3);
    row("lead without continuation", "\xC3z", 2);
    row("three-byte form cut by ASCII", "\xE5\xAF" "A", 3);
    // Two letters plus three unfinished bytes: 2 + 3 = 5.
    row("four-byte form cut at the end", "ab\xF0\x9F\x94", 5);
    row("overlong two-byte", "\xC0\xAF", 2);
    row("overlong three-byte", "\xE0\x80\xAF", 3);
    row("encoded surrogate", "\xED\xA0\x80", 3);
    row("past U+10FFFF", "\xF4\x90\x80\x80", 4);
    row("bytes never in UTF-8", "\xF5\xFE\xFF", 3);
}

void PasswordUnitsTest::countsAsTheWindow()
{
    QFETCH(QByteArray, utf8);
    QFETCH(int, units);
    // A failed QCOMPARE returns at once, so Utf16Units is checked after Qt's count has matched.
    QCOMPARE(QString::fromUtf8(utf8).size(), units);
    QCOMPARE(Utf16Units(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size()))),
             static_cast<std::size_t>(units));
}

QTEST_MAIN(PasswordUnitsTest)
#include "password_units_test.moc"
