// SPDX-License-Identifier: MIT
#include "ui/window_look.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QStringList>
#include <QWidget>

namespace {

// DejaVu Sans Condensed cut down to printable ASCII, Latin-1 Supplement and Latin
// Extended-A; characters outside them fall back to the system's fonts.
QString CaptionFamily()
{
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(
            QStringLiteral(":/fonts/QuillpackCondensed-Latin.ttf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QString() : families.first();
    }();
    return family;
}

constexpr double CaptionPointSize = 7.5;

}  // namespace

void UseApplicationIcon()
{
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/images/small.png")));
}

void UseCaptionFont(QWidget& window)
{
    QFont font(CaptionFamily());
    font.setPointSizeF(CaptionPointSize);
    window.setFont(font);
}
