// SPDX-License-Identifier: MIT
#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFragment>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "tests/support/message_recorder.h"
#include "tests/ui/scripted_file_dialogs.h"
#include "ui/cabout.h"
#include "ui/cselfextractor.h"

namespace {

// Checks the About dialog both on its own and as opened from the main window's button. The tests
// that build a cAbout directly reach its text browser and button by object name and compare
// geometry or the loaded QTextDocument: its blocks, fragments and formats. Where a test needs real
// layout or a click on a link, it shows the dialog and waits for exposure first. Where the dialog
// runs modally, the test queues its actions on a zero timer beforehand, because control returns
// only after the dialog has closed.
const QString PackagePicture = ":/images/images/small.png";

// The browser belongs to the dialog, so the pointer is good only while the dialog lives. findChild
// gives null if no child has both this name and this type; dialogFrame tests for that.
QTextBrowser* Browser(const QDialog& dialog)
{
    return dialog.findChild<QTextBrowser*>("txtAbout");
}

QPushButton* OkButton(const QDialog& dialog)
{
    return dialog.findChild<QPushButton*>("btnOk");
}

// The text fragments of the whole document, in order.
QList<QTextFragment> Fragments(const QTextDocument& document)
{
    // A fragment is a run of characters sharing one format, so a paragraph of mixed formats adds
    // several entries and an empty paragraph adds none.
    QList<QTextFragment> fragments;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            fragments.append(it.fragment());
    return fragments;
}

// What one showing of the dialog looked like from inside its own event loop.
struct Showing {
    // Stays false if the timer found no About dialog, which separates a missing dialog from one
    // with wrong contents.
    bool seen = false;
    QString plainText;
    int blockCount = 0;
    // Starts at -1 so that a position never recorded cannot pass for the expected 0.
    int scrollValue = -1;
    int scrollMaximum = -1;
};

}  // namespace

class AboutTest : public QObject {
    Q_OBJECT

private slots:
    void dialogFrame();
    void childrenKeepTheirPlacesWhenResized();
    void documentHasItsParagraphs_data();
    void documentHasItsParagraphs();
    void firstParagraphShowsThePackagePicture();
    void linksShowTheirTargetsUnderlinedInBlue();
    void everyRunIsAtEightPoints();
    void clickingALinkKeepsTheDocument();
    void okClosesTheDialog();
    void aboutButtonShowsTheSameDocumentEachTimeFromItsTop();
};

void AboutTest::dialogFrame()
{
    cAbout dialog;
    QCOMPARE(dialog.objectName(), QString("cAbout"));
    QCOMPARE(dialog.windowTitle(), QString("About"));
    QCOMPARE(dialog.size(), QSize(372, 201));
    // These limits are QWidget's own defaults: the dialog starts at 372 by 201 but is not fixed to
    // it.
    QCOMPARE(dialog.minimumSize(), QSize(0, 0));
    QCOMPARE(dialog.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));

    QTextBrowser* browser = Browser(dialog);
    QVERIFY(browser);
    QCOMPARE(browser->geometry(), QRect(10, 10, 350, 140));
    QVERIFY(browser->isReadOnly());
    QVERIFY(!browser->openExternalLinks());

    QPushButton* ok = OkButton(dialog);
    QVERIFY(ok);
    QCOMPARE(ok->geometry(), QRect(290, 170, 70, 23));
    QCOMPARE(ok->text(), QString("Ok"));

    // A name given after construction must replace the default one and stay.
    cAbout named;
    named.setObjectName("kept");
    QCOMPARE(named.objectName(), QString("kept"));
}

void AboutTest::childrenKeepTheirPlacesWhenResized()
{
    cAbout dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // One size is larger than the initial 372 by 201 and one smaller. At 200 by 120 the button, at
    // x 290, lies outside the dialog, yet it must not move.
    for (const QSize size : {QSize(600, 450), QSize(200, 120)}) {
        dialog.resize(size);
        QCoreApplication::processEvents();
        QCOMPARE(dialog.size(), size);
        QCOMPARE(Browser(dialog)->geometry(), QRect(10, 10, 350, 140));
        QCOMPARE(OkButton(dialog)->geometry(), QRect(290, 170, 70, 23));
    }
}

void AboutTest::documentHasItsParagraphs_data()
{
    QTest::addColumn<int>("paragraph");
    QTest::addColumn<QString>("text");

    // A nullptr marks a paragraph that gets no row here, while "" demands a paragraph that exists
    // and is empty. Index i is paragraph i + 1, so the zlib address at index 5 becomes row
    // "paragraph 6".
    const char* const texts[] = {
        nullptr,
        "",
        "This is a utility to compress files in a self extracting binary. The self extracting "
        "binary can be used without any installation on any system to extract files from it.",
        "",
        nullptr,
        "https://zlib.net/",
        "",
        "Encryption of the password is done using Blowfish Encryption Algorithm. To read about "
        "the algorithm go here:",
        nullptr,
        nullptr,
        "",
        "Planned enhancements:",
        "- Compression of folders",
        "- Progress bar update",
        "- Compression of very big files where memory exhausion can occur",
        "",
        nullptr,
        "",
        "Simple usage:",
        "Step 1 :-",
        "- Add some files",
        "- Save file using \"Save file as...\" button",
        "- Give a password",
        "- Press Archive",
        "Step 2 :-",
        "- Step 1 will create a file given in the \"Save file as...\" box",
        "- Run that file",
        "- Give output folder",
        "- Press Extract.",
        "- Files compressed in step 1 will be extracted.",
        "",
        "",
        nullptr,
    };
    // Ties the table's length to the loop bound below and to the block count the test expects.
    static_assert(sizeof texts / sizeof texts[0] == 33);
    for (int i = 0; i < 33; ++i)
        if (texts[i])
            QTest::addRow("paragraph %d", i + 1) << i + 1 << QString(texts[i]);
}

// Paragraphs whose words are fixed; the others are checked by their own tests.
void AboutTest::documentHasItsParagraphs()
{
    QFETCH(int, paragraph);
    QFETCH(QString, text);

    cAbout dialog;
    const QTextDocument& document = *Browser(dialog)->document();
    QCOMPARE(document.blockCount(), 33);
    // Rows count paragraphs from 1 and the document counts blocks from 0: paragraph 6 is block 5.
    const QTextBlock block = document.findBlockByNumber(paragraph - 1);
    QCOMPARE(block.text(), text);

    const QTextBlockFormat format = block.blockFormat();
    QCOMPARE(format.topMargin(), 0.0);
    QCOMPARE(format.bottomMargin(), 0.0);
    QCOMPARE(format.leftMargin(), 0.0);
    QCOMPARE(format.rightMargin(), 0.0);
    QCOMPARE(format.indent(), 0);
    QCOMPARE(format.textIndent(), 0.0);
    // An empty paragraph has no fragment for everyRunIsAtEightPoints to visit, so its size is read
    // from the block's own character format.
    if (text.isEmpty())
        QCOMPARE(block.charFormat().fontPointSize(), 8.0);
}

void AboutTest::firstParagraphShowsThePackagePicture()
{
    cAbout dialog;
    const QTextBlock first = Browser(dialog)->document()->firstBlock();

    QStringList images;
    QString text;
    for (auto it = first.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        // An image occupies a placeholder character in the text; sorting it out here keeps that
        // character from the comparison of the words.
        if (fragment.charFormat().isImageFormat())
            images.append(fragment.charFormat().toImageFormat().name());
        else
            text += fragment.text();
    }
    QCOMPARE(images, QStringList{PackagePicture});
    QCOMPARE(text, QString(" Quillpack self extractor V1.0.5"));
    // The picture comes first, and it is really there to be drawn.
    QVERIFY(first.begin().fragment().charFormat().isImageFormat());
    QVERIFY(!QImage(PackagePicture).isNull());
}

void AboutTest::linksShowTheirTargetsUnderlinedInBlue()
{
    cAbout dialog;
    const QTextDocument& document = *Browser(dialog)->document();

    QList<int> linkParagraphs;
    for (const QTextFragment& fragment : Fragments(document)) {
        const QTextCharFormat format = fragment.charFormat();
        if (!format.isAnchor())
            continue;
        // The visible text must be the whole target, so that copying it gives a usable address.
        QCOMPARE(fragment.text(), format.anchorHref());
        QVERIFY(format.fontUnderline());
        QCOMPARE(format.foreground().color(), QColor("#0000ff"));
        // A link split into two fragments would list its paragraph twice and fail the comparison
        // below.
        linkParagraphs.append(document.findBlock(fragment.position()).blockNumber() + 1);
    }
    QCOMPARE(linkParagraphs, (QList<int>{6, 9, 10, 17}));

    const QString contact = document.findBlockByNumber(16).text();
    QVERIFY2(contact.startsWith("Send bugs/enhancement to: "), qPrintable(contact));
    // Takes what follows the fixed words. The link's text equals its target, so the absence of a
    // colon also means the target carries no scheme such as "mailto:".
    const QString address = contact.mid(QString("Send bugs/enhancement to: ").size());
    QVERIFY2(address.contains('@') && !address.contains(':'), qPrintable(address));
}

void AboutTest::everyRunIsAtEightPoints()
{
    cAbout dialog;
    for (const QTextFragment& fragment : Fragments(*Browser(dialog)->document()))
        if (!fragment.charFormat().isImageFormat())
            QCOMPARE(fragment.charFormat().fontPointSize(), 8.0);
}

// The links are there to be read and copied: following one must not replace the
// document with an empty page.
void AboutTest::clickingALinkKeepsTheDocument()
{
    cAbout dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTextBrowser& browser = *Browser(dialog);
    const QString before = browser.toPlainText();

    int linkPosition = -1;
    for (const QTextFragment& fragment : Fragments(*browser.document()))
        if (fragment.charFormat().isAnchor()) {
            // One past the fragment's start puts the cursor inside the link instead of on its
            // edge.
            linkPosition = fragment.position() + 1;
            break;
        }
    QVERIFY(linkPosition >= 0);
    QTextCursor cursor(browser.document());
    cursor.setPosition(linkPosition);
    browser.setTextCursor(cursor);
    // Scroll before taking the rectangle: cursorRect, anchorAt and the click all use viewport
    // coordinates, which shift with scrolling.
    browser.ensureCursorVisible();
    const QPoint onLink = browser.cursorRect(cursor).center();
    // Without this check a click that missed the link would leave the document unchanged and the
    // test would pass without proving anything.
    QVERIFY(!browser.anchorAt(onLink).isEmpty());

    QTest::mouseClick(browser.viewport(), Qt::LeftButton, Qt::NoModifier, onLink);

    QCOMPARE(browser.toPlainText(), before);
    QCOMPARE(browser.document()->blockCount(), 33);
}

void AboutTest::okClosesTheDialog()
{
    cAbout dialog;
    bool wasVisible = false;
    // Queued before exec(), which blocks until the dialog closes; the timer fires inside its event
    // loop. Visibility is noted there because it is gone afterwards.
    QTimer::singleShot(0, &dialog, [&] {
        wasVisible = dialog.isVisible();
        QTest::mouseClick(OkButton(dialog), Qt::LeftButton);
    });
    dialog.exec();
    QVERIFY(wasVisible);
    QVERIFY(!dialog.isVisible());
}

// Through the window's button: each press builds a new modal dialog; the first showing is
// scrolled to its end before it closes, and the second must still open at the top.
void AboutTest::aboutButtonShowsTheSameDocumentEachTimeFromItsTop()
{
    MessageRecorder messages;
    ScriptedFileDialogs dialogs;
    cselfextractor window(QUILLPACK_EXECUTABLE, messages, dialogs);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QToolButton* about = window.findChild<QToolButton*>("btnAbout");
    QVERIFY(about);

    Showing showings[2];
    for (Showing& showing : showings) {
        QTimer inspect;
        inspect.setSingleShot(true);
        connect(&inspect, &QTimer::timeout, [&] {
            // The cast gives null when no modal widget is up or it is of another type; returning
            // then leaves seen false for the check after the click.
            auto* dialog = qobject_cast<cAbout*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            QTextBrowser* browser = Browser(*dialog);
            showing.seen = true;
            showing.plainText = browser->toPlainText();
            showing.blockCount = browser->document()->blockCount();
            // Read before the scroll below, so this is the position the dialog opened at.
            showing.scrollValue = browser->verticalScrollBar()->value();
            showing.scrollMaximum = browser->verticalScrollBar()->maximum();
            browser->verticalScrollBar()->setValue(showing.scrollMaximum);
            // Closing the dialog ends its event loop and lets the click on the About button
            // return.
            QTest::mouseClick(OkButton(*dialog), Qt::LeftButton);
        });
        // Must start before the click, which does not return while the dialog is open.
        inspect.start(0);
        QTest::mouseClick(about, Qt::LeftButton);
        QVERIFY2(showing.seen, "no About dialog was modal while the button's click ran");
        QVERIFY(!QApplication::activeModalWidget());
    }

    QCOMPARE(showings[0].blockCount, 33);
    QVERIFY(showings[0].plainText.contains(" Quillpack self extractor V1.0.5"));
    QCOMPARE(showings[1].plainText, showings[0].plainText);
    // If everything fitted, 0 would be the only possible position and the two checks below would
    // show nothing.
    QVERIFY2(showings[0].scrollMaximum > 0, "the document should need scrolling");
    QCOMPARE(showings[0].scrollValue, 0);
    QCOMPARE(showings[1].scrollValue, 0);

    QVERIFY(window.isVisible());
    // Showing the dialog must go through neither the message presenter nor the file dialogs.
    QVERIFY(messages.messages.empty());
    QCOMPARE(dialogs.openCalls + dialogs.saveCalls + dialogs.directoryCalls, 0);
}

QTEST_MAIN(AboutTest)
#include "about_test.moc"
