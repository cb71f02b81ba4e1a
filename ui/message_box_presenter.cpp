// SPDX-License-Identifier: MIT
#include "ui/message_box_presenter.h"

#include <QMessageBox>

#include "ui/local_8bit.h"
#include "ui/window_texts.h"

namespace {

struct BoxStyle {
    QMessageBox::Icon icon;
    const char* title;
};

BoxStyle StyleOf(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Warning:
        return {QMessageBox::Warning, window_texts::WarningTitle};
    case MessageKind::Information:
        return {QMessageBox::Information, window_texts::InformationTitle};
    case MessageKind::Error:
        break;
    }
    return {QMessageBox::Critical, window_texts::ErrorTitle};
}

}  // namespace

void MessageBoxPresenter::Present(const std::string& text, MessageKind kind)
{
    const BoxStyle style = StyleOf(kind);
    // No standard buttons requested: the toolkit then shows its single OK button.
    QMessageBox box(style.icon, QString::fromLatin1(style.title), FromLocal8Bit(text),
                    QMessageBox::NoButton);
    // Texts carry stored names from archives: never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
