// SPDX-License-Identifier: MIT
#include "ui/compact_tool_button_style.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyleOptionToolButton>

namespace {

class CompactStyle final : public QProxyStyle {
public:
    // The base is a fresh instance of the application's style, which the proxy owns.
    CompactStyle() : QProxyStyle(QApplication::style()->name()) {}

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                           const QWidget* widget) const override
    {
        const QSize styled = QProxyStyle::sizeFromContents(type, option, contents, widget);
        const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option);
        if (type != CT_ToolButton || !button)
            return styled;
        // The picture, and a caption beside it, are drawn inside the button's frame; the
        // caption needs no blanks around it.
        const int blanks = button->toolButtonStyle == Qt::ToolButtonTextBesideIcon
                               ? 2 * button->fontMetrics.horizontalAdvance(QLatin1Char(' '))
                               : 0;
        const int frame = 2 * pixelMetric(PM_DefaultFrameWidth, option, widget);
        return QSize(contents.width() - blanks + frame, styled.height());
    }
};

}  // namespace

QStyle* CompactToolButtonStyle()
{
    static QStyle* const style = [] {
        auto* compact = new CompactStyle;
        compact->setParent(qApp);
        return compact;
    }();
    return style;
}
