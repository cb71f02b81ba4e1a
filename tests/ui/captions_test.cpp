// SPDX-License-Identifier: MIT
// Every caption of both modes is shown whole in its fixed place: each label's and
// button's preferred width is at most the width it is given.
#include <QAbstractButton>
#include <QLabel>
#include <QtTest>

#include "tests/support/temp_dir.h"
#include "tests/ui/opened_window.h"
#include "tests/ui/self_images.h"

// Runs one check per mode: the data rows pick the program image the window opens on, and the check
// measures the labels and buttons that are the window's direct children once it is on screen.
class CaptionsTest : public QObject {
    Q_OBJECT

private slots:
    void captionsFit_data();
    void captionsFit();
};

void CaptionsTest::captionsFit_data()
{
    QTest::addColumn<bool>("extractMode");
    QTest::newRow("archive mode") << false;
    QTest::newRow("extract mode") << true;
}

void CaptionsTest::captionsFit()
{
    QFETCH(bool, extractMode);
    TempDir dir;
    // The image decides the mode. The marked copy is written into dir, which is declared first so
    // that it outlives the window.
    OpenedWindow opened(extractMode ? WriteMarkedProgramCopy(dir, "marked") : PlainProgramImage());
    QCOMPARE(opened.window->ExtractMode(), extractMode);
    opened.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(opened.window.get()));

    QList<QWidget*> captioned;
    for (QLabel* label : opened.window->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        captioned << label;
    for (QAbstractButton* button :
         opened.window->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
        captioned << button;
    // Without the count, a caption moved into a nested widget, which the direct-child search
    // misses, would go unmeasured and the test still pass.
    QCOMPARE(captioned.size(), 7);
    for (QWidget* widget : captioned) {
        // Equal widths pass: a hint of 80 px fits in 80, while 81 fails.
        QVERIFY2(widget->sizeHint().width() <= widget->width(),
                 qPrintable(widget->objectName() + " needs " +
                            QString::number(widget->sizeHint().width()) + " px, has " +
                            QString::number(widget->width())));
    }
}

QTEST_MAIN(CaptionsTest)
#include "captions_test.moc"
