// SPDX-License-Identifier: MIT
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include "engine/archive_engine.h"
#include "tests/ui/self_images.h"
#include "ui/message_box_presenter.h"

namespace {

// What the box looked like while ShowMessage was still waiting for it.
struct SeenBox {
    bool found = false;
    bool callHadReturned = false;
    QString title;
    QString text;
    Qt::TextFormat textFormat = Qt::AutoText;
    QString labelText;
    Qt::TextFormat labelFormat = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QList<QMessageBox::StandardButton> buttons;
    Qt::WindowModality modality = Qt::NonModal;
    bool hasParent = true;
};

}  // namespace

Q_DECLARE_METATYPE(MessageKind)

// The program's messages through the real message box: ShowMessage blocks until the
// user has closed a modal box with the kind's title and icon and a single OK button.
class MessageBoxTest : public QObject {
    Q_OBJECT

private slots:
    void showsOneModalBoxUntilClosed_data();
    void showsOneModalBoxUntilClosed();
};

void MessageBoxTest::showsOneModalBoxUntilClosed_data()
{
    QTest::addColumn<MessageKind>("kind");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QMessageBox::Icon>("icon");
    QTest::addColumn<QString>("shown");

    QTest::newRow("error") << MessageKind::Error
                           << QByteArray("/no/such/file cannot be opened for reading.") << "Error"
                           << QMessageBox::Critical
                           << "/no/such/file cannot be opened for reading.";
    QTest::newRow("warning") << MessageKind::Warning
                             << QByteArray("Minimum password length should be 8 characters.")
                             << "Warning" << QMessageBox::Warning
                             << "Minimum password length should be 8 characters.";
    QTest::newRow("information") << MessageKind::Information << QByteArray("Done")
                                 << "Information" << QMessageBox::Information << "Done";
    // 8-bit text is decoded as the local encoding, the inverse of how paths were encoded.
    QTest::newRow("non-ASCII path") << MessageKind::Error
                                    << QByteArray("/data/r\xc3\xa9sum\xc3\xa9.txt -- cannot be "
                                                  "extracted. Continuing with other files.")
                                    << "Error" << QMessageBox::Critical
                                    << QString::fromUtf8("/data/résumé.txt -- cannot be "
                                                         "extracted. Continuing with other files.");
    // A stored name from a hostile archive that looks like markup is shown as it is.
    const char* markup = "<img src=\"/etc/x.png\"><b>bold</b>&amp;.txt -- cannot be extracted. "
                         "Continuing with other files.";
    QTest::newRow("stored name that looks like markup")
        << MessageKind::Error << QByteArray(markup) << "Error" << QMessageBox::Critical
        << QString::fromLatin1(markup);
}

void MessageBoxTest::showsOneModalBoxUntilClosed()
{
    QFETCH(MessageKind, kind);
    QFETCH(QByteArray, text);
    QFETCH(QString, title);
    QFETCH(QMessageBox::Icon, icon);
    QFETCH(QString, shown);

    MessageBoxPresenter presenter;
    ArchiveEngine engine(presenter, PlainProgramImage());
    bool returned = false;
    SeenBox seen;

    // Looks for the box from inside its own event loop, notes what it shows, then closes
    // it as the user would, with its button.
    QTimer inspector;
    inspector.setInterval(10);
    connect(&inspector, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        inspector.stop();
        seen.found = true;
        seen.callHadReturned = returned;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.textFormat = box->textFormat();
        // The label that shows the text, as the user reads it.
        for (QLabel* label : box->findChildren<QLabel*>()) {
            if (label->text() == box->text()) {
                seen.labelText = label->text();
                seen.labelFormat = label->textFormat();
            }
        }
        seen.icon = box->icon();
        for (QAbstractButton* button : box->buttons())
            seen.buttons.append(box->standardButton(button));
        seen.modality = box->windowModality();
        seen.hasParent = box->parentWidget() != nullptr;
        if (!box->buttons().isEmpty())
            box->buttons().first()->click();
        else
            box->reject();
    });
    inspector.start();

    engine.ShowMessage(text.toStdString(), kind);
    returned = true;
    inspector.stop();

    QVERIFY(seen.found);
    QVERIFY(!seen.callHadReturned);
    QCOMPARE(seen.title, title);
    QCOMPARE(seen.icon, icon);
    QCOMPARE(seen.text, shown);
    QCOMPARE(seen.textFormat, Qt::PlainText);
    QCOMPARE(seen.labelText, shown);
    QCOMPARE(seen.labelFormat, Qt::PlainText);
    QCOMPARE(seen.buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
    QCOMPARE(seen.modality, Qt::ApplicationModal);
    QVERIFY(!seen.hasParent);
    // The box is gone once the call has returned.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    for (QWidget* widget : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<QMessageBox*>(widget));
}

QTEST_MAIN(MessageBoxTest)
#include "message_box_test.moc"
