// SPDX-License-Identifier: MIT
#include "ui/cabout.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTextBrowser>

#include "window_rules/about_document.h"
#include "window_rules/window_texts.h"

cAbout::cAbout(QWidget* parent) : QDialog(parent, Qt::WindowFlags())
{
    if (objectName().isEmpty())
        setObjectName("cAbout");
    resize(372, 201);

    txtAbout = new QTextBrowser(this);
    txtAbout->setObjectName("txtAbout");
    txtAbout->setGeometry(10, 10, 350, 140);
    txtAbout->setReadOnly(true);
    // The links name their own targets for the reader; following one inside the browser
    // would only replace the document with an empty page, and none goes to the system's
    // browser.
    txtAbout->setOpenLinks(false);

    btnOk = new QPushButton(this);
    btnOk->setObjectName("btnOk");
    btnOk->setGeometry(290, 170, 70, 23);

    setWindowTitle(QCoreApplication::translate("cAbout", window_texts::AboutTitle));
    btnOk->setText(QCoreApplication::translate("cAbout", window_texts::AboutOkCaption));
    txtAbout->setHtml(QCoreApplication::translate("cAbout", AboutDocument));

    connect(btnOk, &QPushButton::clicked, this, &QWidget::close);
}

void cAbout::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
}
