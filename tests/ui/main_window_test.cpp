// SPDX-License-Identifier: MIT
#include <QApplication>
#include <QFileDialog>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "tests/support/temp_dir.h"
#include "tests/ui/described_messages.h"
#include "tests/ui/opened_window.h"
#include "tests/ui/self_images.h"
#include "ui/cabout.h"

namespace {

// The self images a window is opened over; the mode follows from the image.
enum class Image { Program, PlainFile, MarkedCopy, MarkedNoProgram, Missing, Empty };

// Kept in the order the window creates its widgets. focusFollowsCreationOrder compares with this
// very order, while the place test sorts a copy first, so a new widget must be inserted at its
// creation position and not just appended.
const QStringList WidgetNames = {"lstFileList",  "btnAddFiles", "edtOutputPath", "btnOutputPath",
                                 "btnArchive",   "btnClear",    "btnLeave",      "progressBar",
                                 "linePassword", "lblPassword", "btnAbout"};

const QString PackagePicture = ":/images/images/small.png";
const QString InformationPicture = ":/images/images/Information-icon.png";

// QImage's comparison takes the pixel format into account, so two pictures that look alike can
// still differ. Bringing both sides to one format leaves the pixels to decide.
QImage Rgba(const QImage& image)
{
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// What the icon draws for the mode and state at the picture's own size.
QImage Drawn(const QIcon& icon, const QImage& picture, QIcon::Mode mode)
{
    // Asking for the picture's own size avoids scaling, which would change pixels and spoil an
    // exact comparison.
    return Rgba(icon.pixmap(picture.size(), mode, QIcon::On).toImage());
}

}  // namespace

// Lets an Image travel through QVariant, as addColumn and QFETCH require. The macro has to stand
// at global scope, after the enum and before its first use as a column type.
Q_DECLARE_METATYPE(Image)

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test; the paths it sets are read by AddModeRows and
    // PathOf.
    void initTestCase();

    // Qt Test pairs a test with the function of the same name plus _data. Tests that share the
    // mode rows forward to AddModeRows and fetch just the columns they need.
    void modeShapesTextsAndStates_data() { AddModeRows(); }
    void modeShapesTextsAndStates();
    void sizeIsFixed_data() { AddModeRows(); }
    void sizeIsFixed();
    void titleBarOffersHelpAndClose_data() { AddModeRows(); }
    void titleBarOffersHelpAndClose();
    void widgetsHaveTheirNamesAndPlaces_data();
    void widgetsHaveTheirNamesAndPlaces();
    void buttonsHaveTheirIconsAndStyles_data();
    void buttonsHaveTheirIconsAndStyles();
    void focusFollowsCreationOrder_data() { AddModeRows(); }
    void focusFollowsCreationOrder();
    void widgetSettings_data() { AddModeRows(); }
    void widgetSettings();
    void passwordShowsOnlyWhileEdited_data() { AddModeRows(); }
    void passwordShowsOnlyWhileEdited();
    void progressStepsFillTheBar_data() { AddModeRows(); }
    void progressStepsFillTheBar();
    void aboutButtonShowsBothPicturesWindowIconOnlyThePackage_data() { AddModeRows(); }
    void aboutButtonShowsBothPicturesWindowIconOnlyThePackage();
    void buttonsReachTheirSlots_data() { AddModeRows(); }
    void buttonsReachTheirSlots();
    void leaveClosesTheWindowAndEndsTheLoop_data() { AddModeRows(); }
    void leaveClosesTheWindowAndEndsTheLoop();
    void enterInThePasswordFieldPressesTheCommandButton_data();
    void enterInThePasswordFieldPressesTheCommandButton();
    void everyWindowCarriesThePackageIcon();

private:
    // Outside the private slots on purpose: Qt Test takes the private slots as tests and would try
    // to run a helper placed there.
    void AddModeRows();
    // Turns the row's Image into a path when the test runs.
    std::string PathOf(Image image) const;

    TempDir folder;
    std::string plainFile;
    std::string markedCopy;
    std::string markedNoProgram;
    std::string emptyFile;
};

void MainWindowTest::initTestCase()
{
    // Longer than the index area, and without the marker at its start.
    plainFile = folder / "plain.bin";
    std::string bytes(150000, 'x');
    bytes.replace(150000 - 102400, 5, "*IDX-");
    WriteFile(plainFile, bytes);
    markedCopy = WriteMarkedProgramCopy(folder, "marked");
    // The marker in place, but behind bytes that are no program: no archive.
    markedNoProgram = folder / "marked-no-program.bin";
    bytes.replace(150000 - 102400, 5, "*IDX*");
    WriteFile(markedNoProgram, bytes);
    emptyFile = folder / "empty";
    WriteFile(emptyFile, "");
}

// Every window test runs over each row: the plain program, a plain file and a marked file
// behind no program open in archive mode, the marked copy in extract mode, and a self image that cannot be read
// (missing or empty) in archive mode after the engine's messages.
void MainWindowTest::AddModeRows()
{
    QTest::addColumn<Image>("image");
    QTest::addColumn<bool>("extract");
    QTest::addColumn<QStringList>("messages");

    const QString missingPath = QString::fromStdString(folder / "no-such-program");
    const QString cannotStart =
        "Error: Application cannot be created properly. Restart me and try again.";
    QTest::newRow("archive mode: the built program") << Image::Program << false << QStringList();
    QTest::newRow("archive mode: a plain file") << Image::PlainFile << false << QStringList();
    QTest::newRow("extract mode: marked copy") << Image::MarkedCopy << true << QStringList();
    QTest::newRow("archive mode: marked, behind no program")
        << Image::MarkedNoProgram << false << QStringList();
    QTest::newRow("archive mode: self image missing")
        << Image::Missing << false
        << QStringList{"Error: " + missingPath + " cannot be opened for reading.", cannotStart};
    QTest::newRow("archive mode: self image empty")
        << Image::Empty << false << QStringList{cannotStart};
}

std::string MainWindowTest::PathOf(Image image) const
{
    switch (image) {
    case Image::Program:
        return PlainProgramImage();
    case Image::PlainFile:
        return plainFile;
    case Image::MarkedCopy:
        return markedCopy;
    case Image::MarkedNoProgram:
        return markedNoProgram;
    case Image::Missing:
        return folder / "no-such-program";
    case Image::Empty:
        break;
    }
    return emptyFile;
}

void MainWindowTest::modeShapesTextsAndStates()
{
    QFETCH(Image, image);
    QFETCH(bool, extract);
    QFETCH(QStringList, messages);

    // The presenter records from the constructor on, so messages raised while the window is built
    // are already there to compare.
    OpenedWindow opened(PathOf(image));
    // Reported while the window was being built, before it could be shown.
    QCOMPARE(DescribeMessages(opened.messages.messages), messages);
    QCOMPARE(opened.window->ExtractMode(), extract);

    const cselfextractor& window = *opened.window;
    // In archive mode the title reads "Compress" while the command button reads "Archive"; in
    // extract mode both read "Extract".
    QCOMPARE(window.windowTitle(), extract ? QString("Extract") : QString("Compress"));
    QCOMPARE(opened.Child<QToolButton>("btnArchive")->text(),
             extract ? QString("Extract") : QString("Archive"));
    // The prompt is the field's real text and not a placeholder, which the next check confirms by
    // expecting the placeholder to be empty. Code that reads the field gets the prompt until a
    // path is chosen.
    QCOMPARE(opened.Child<QLineEdit>("edtOutputPath")->text(),
             extract ? QString("Extract to folder...") : QString("Save file as..."));
    QCOMPARE(opened.Child<QLineEdit>("edtOutputPath")->placeholderText(), QString());
    QCOMPARE(opened.Child<QLabel>("lblPassword")->text(),
             extract ? QString("Archive password") : QString("Set archive password"));
    QCOMPARE(opened.Child<QToolButton>("btnAddFiles")->text(), QString("Add Files..."));
    QCOMPARE(opened.Child<QToolButton>("btnOutputPath")->text(), QString("..."));
    QCOMPARE(opened.Child<QToolButton>("btnClear")->text(), QString("Clear List"));
    QCOMPARE(opened.Child<QToolButton>("btnLeave")->text(), QString("Leave"));
    QCOMPARE(opened.Child<QToolButton>("btnAbout")->text(), QString());
    QCOMPARE(opened.Child<QLineEdit>("linePassword")->text(), QString());
    QCOMPARE(opened.Child<QListWidget>("lstFileList")->count(), 0);
    QVERIFY(window.FilePaths().empty());
    QCOMPARE(window.ProgressValue(), 0);

    // Only adding and clearing files belong to archive mode alone.
    for (const QString& name : WidgetNames) {
        const bool archiveOnly = name == "btnAddFiles" || name == "btnClear";
        QWidget* widget = window.findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
        QVERIFY2(widget, qPrintable(name));
        // Disabled is expected just where both conditions hold: in extract mode btnClear is off
        // but btnLeave is on, and in archive mode all widgets are on. Comparing with == also
        // catches a button that is wrongly enabled.
        QVERIFY2(widget->isEnabled() == !(extract && archiveOnly), qPrintable(name));
    }
}

void MainWindowTest::sizeIsFixed()
{
    QFETCH(Image, image);

    OpenedWindow opened(PathOf(image));
    cselfextractor& window = *opened.window;
    const QSize fixed(421, 301);
    QCOMPARE(window.size(), fixed);
    QCOMPARE(window.minimumSize(), fixed);
    QCOMPARE(window.maximumSize(), fixed);

    window.show();
    // Resizing is tried on a window that is really on screen, where the window system has its say
    // too.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // One size is larger and one smaller than 421 by 301 in both directions, so the maximum and
    // the minimum are each put to the test.
    for (const QSize asked : {QSize(600, 450), QSize(200, 100)}) {
        window.resize(asked);
        QCoreApplication::processEvents();
        QCOMPARE(window.size(), fixed);
    }
}

// A dialog's title bar with its close button and the help button that enters What's
// This mode, where the widgets' help texts are read.
void MainWindowTest::titleBarOffersHelpAndClose()
{
    QFETCH(Image, image);

    OpenedWindow opened(PathOf(image));
    const Qt::WindowFlags flags = opened.window->windowFlags();
    // The mask cuts out the window type. The hints tested below are separate bits outside it and
    // would otherwise make the comparison fail.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
    QVERIFY(flags.testFlag(Qt::WindowContextHelpButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QCOMPARE(opened.window->whatsThis(), QString("SelfExtracting Binary"));
}

void MainWindowTest::widgetsHaveTheirNamesAndPlaces_data()
{
    QTest::addColumn<Image>("image");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("whatsThis");

    struct Widget {
        const char* name;
        const char* type;
        // Given as x, y, width, height in window coordinates. btnAddFiles, for example, covers x
        // from 230 to 304, and btnClear beside it starts at 310.
        QRect geometry;
        const char* whatsThis;
    };
    const Widget widgets[] = {
        {"lstFileList", "QListWidget", {10, 90, 371, 161},
         "A list of the files which will be compressed."},
        {"btnAddFiles", "QToolButton", {230, 260, 75, 23}, "Add files to the list."},
        {"edtOutputPath", "QLineEdit", {10, 20, 241, 20},
         "The output path selected from the side button."},
        {"btnOutputPath", "QToolButton", {260, 20, 41, 23}, "Select the output path/file"},
        {"btnArchive", "QToolButton", {340, 20, 75, 23}, "Start archiving/extraction"},
        {"btnClear", "QToolButton", {310, 260, 75, 23}, "Clear the list."},
        {"btnLeave", "QToolButton", {340, 50, 75, 23}, "I'm tired."},
        {"progressBar", "QProgressBar", {390, 90, 20, 161}, ""},
        {"linePassword", "QLineEdit", {130, 50, 170, 20}, ""},
        {"lblPassword", "QLabel", {10, 50, 110, 20}, ""},
        {"btnAbout", "QToolButton", {10, 260, 21, 23}, "About application."},
    };
    // Two modes times eleven widgets make 22 rows, each named by mode and widget, since layout and
    // help texts must not depend on the mode.
    for (const auto& [label, image] : {std::pair("archive", Image::Program),
                                       std::pair("extract", Image::MarkedCopy)})
        for (const Widget& widget : widgets)
            QTest::addRow("%s: %s", label, widget.name)
                << image << QString(widget.name) << QByteArray(widget.type) << widget.geometry
                << QString(widget.whatsThis);
}

void MainWindowTest::widgetsHaveTheirNamesAndPlaces()
{
    QFETCH(Image, image);
    QFETCH(QString, name);
    QFETCH(QByteArray, type);
    QFETCH(QRect, geometry);
    QFETCH(QString, whatsThis);

    OpenedWindow opened(PathOf(image));
    QCOMPARE(opened.window->objectName(), QString("cselfextractor"));
    QCOMPARE(QByteArray(opened.window->metaObject()->className()), QByteArray("cselfextractor"));

    // Direct children only, so an inner part of another widget cannot be taken for the one looked
    // for.
    QWidget* widget = opened.window->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
    QVERIFY(widget);
    // The class name is compared exactly; a cast or an inherits() check would also accept a
    // subclass.
    QCOMPARE(QByteArray(widget->metaObject()->className()), type);
    QCOMPARE(widget->geometry(), geometry);
    QCOMPARE(widget->whatsThis(), whatsThis);
    QCOMPARE(widget->toolTip(), QString());

    // The eleven are the window's only child widgets, and none overlaps another.
    QStringList children;
    // Each row compares its own widget with the ten others, so the rows of one mode together cover
    // every pair. The expected rectangle can stand for the widget's, as the two were found equal
    // above.
    for (QWidget* child : opened.window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        children << child->objectName();
        if (child != widget)
            QVERIFY2(!child->geometry().intersects(geometry), qPrintable(child->objectName()));
    }
    // Both lists are sorted because this check is about which children exist; their order is
    // tested through the focus chain.
    children.sort();
    QStringList expected = WidgetNames;
    expected.sort();
    QCOMPARE(children, expected);
}

void MainWindowTest::buttonsHaveTheirIconsAndStyles_data()
{
    QTest::addColumn<Image>("image");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("picture");

    // btnAbout is left out: it shows no text, and its two pictures have a test of their own.
    const char* const buttons[][2] = {
        {"btnAddFiles", "Add-icon.png"},
        {"btnOutputPath", "Open-icon.png"},
        {"btnArchive", "Archive-icon.png"},
        {"btnClear", "Refresh-icon.png"},
        {"btnLeave", "Cute-Ball-Shutdown-icon.png"},
    };
    for (const auto& [label, image] : {std::pair("archive", Image::Program),
                                       std::pair("extract", Image::MarkedCopy)})
        for (const auto& button : buttons)
            QTest::addRow("%s: %s", label, button[0])
                << image << QString(button[0]) << ":/images/images/" + QString(button[1]);
}

// Each text button has an icon of its own holding just its picture, for the pointer
// over it (Active, On), drawn beside the text on a filled background.
void MainWindowTest::buttonsHaveTheirIconsAndStyles()
{
    QFETCH(Image, image);
    QFETCH(QString, name);
    QFETCH(QString, picture);

    OpenedWindow opened(PathOf(image));
    QToolButton* button = opened.window->findChild<QToolButton*>(name);
    QVERIFY(button);
    QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    QVERIFY(button->autoFillBackground());
    QVERIFY(!button->autoRaise());

    const QImage expected(picture);
    // A null image here means the resource is not built into the test program. Stopping at this
    // line names the missing picture instead of failing later on an odd size.
    QVERIFY2(!expected.isNull(), qPrintable(picture));
    const QIcon icon = button->icon();
    // Exactly one size for Active and On, and none for Normal in either state: a picture added for
    // a further mode would show up here even if the drawing looked right.
    QCOMPARE(icon.availableSizes(QIcon::Active, QIcon::On), QList<QSize>{expected.size()});
    QCOMPARE(icon.availableSizes(QIcon::Normal, QIcon::On), QList<QSize>());
    QCOMPARE(icon.availableSizes(QIcon::Normal, QIcon::Off), QList<QSize>());
    QCOMPARE(Drawn(icon, expected, QIcon::Active), Rgba(expected));
}

// The chain runs from the window through the widgets in the order they were created; the
// widgets' own inner parts (scroll bars, viewport) follow their owner and are skipped.
void MainWindowTest::focusFollowsCreationOrder()
{
    QFETCH(Image, image);

    OpenedWindow opened(PathOf(image));
    cselfextractor* window = opened.window.get();
    QCOMPARE(window->nextInFocusChain(), opened.Child<QWidget>("lstFileList"));

    QStringList order;
    // The focus chain is a ring, so following it from the window leads back to the window, which
    // ends the loop. It links all widgets, those that take no focus included, and so the label and
    // the progress bar appear in it as well.
    for (QWidget* widget = window->nextInFocusChain(); widget != window;
         widget = widget->nextInFocusChain()) {
        QVERIFY(widget);
        // Scroll bars and the viewport have the list or a part of it as parent, not the window,
        // and are left out by this test.
        if (widget->parentWidget() == window)
            order << widget->objectName();
    }
    QCOMPARE(order, WidgetNames);
}

void MainWindowTest::widgetSettings()
{
    QFETCH(Image, image);

    OpenedWindow opened(PathOf(image));
    QCOMPARE(opened.Child<QListWidget>("lstFileList")->viewMode(), QListView::ListMode);
    QVERIFY(opened.Child<QLineEdit>("edtOutputPath")->isReadOnly());
    QVERIFY(!opened.Child<QLineEdit>("linePassword")->isReadOnly());
    // This echo mode is what passwordShowsOnlyWhileEdited relies on: plain characters while
    // typing, masked ones otherwise.
    QCOMPARE(opened.Child<QLineEdit>("linePassword")->echoMode(), QLineEdit::PasswordEchoOnEdit);
    // Qt::Widget as type means the label is an ordinary child and not a window of its own.
    QCOMPARE(opened.Child<QLabel>("lblPassword")->windowType(), Qt::Widget);

    const QProgressBar* bar = opened.Child<QProgressBar>("progressBar");
    QCOMPARE(bar->minimum(), 0);
    // The range before any run is 0 to 100; SetProgressMaximum replaces it with the number of
    // steps of the run.
    QCOMPARE(bar->maximum(), 100);
    QCOMPARE(bar->value(), 0);
    QCOMPARE(bar->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
    QCOMPARE(bar->orientation(), Qt::Vertical);
    QVERIFY(!bar->invertedAppearance());
    QCOMPARE(bar->textDirection(), QProgressBar::TopToBottom);

    QToolButton* about = opened.Child<QToolButton>("btnAbout");
    QCOMPARE(about->toolButtonStyle(), Qt::ToolButtonIconOnly);
    QVERIFY(about->autoFillBackground());
    // Flat until the pointer is over it, unlike the text buttons, for which
    // buttonsHaveTheirIconsAndStyles expects autoRaise to be off.
    QVERIFY(about->autoRaise());
}

// Readable while it is typed; masked once the field has lost the focus.
void MainWindowTest::passwordShowsOnlyWhileEdited()
{
    QFETCH(Image, image);

    OpenedWindow opened(PathOf(image));
    cselfextractor& window = *opened.window;
    window.show();
    // A widget gets the keyboard focus only in an active window, so the test waits for activation
    // before it moves the focus.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QLineEdit* password = opened.Child<QLineEdit>("linePassword");
    password->setFocus(Qt::TabFocusReason);
    // Focus changes can arrive later through the event loop, hence the retrying check; typing
    // before the field has the focus would make the result depend on timing.
    QTRY_VERIFY(password->hasFocus());
    QTest::keyClicks(password, "open sesame");
    QCOMPARE(password->text(), QString("open sesame"));
    QCOMPARE(password->displayText(), QString("open sesame"));

    // Moving the focus to another widget ends the editing, and that is what masks the text.
    opened.Child<QListWidget>("lstFileList")->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(!password->hasFocus());
    QCOMPARE(password->text(), QString("open sesame"));
    // The stored text stays as typed while the display has the same 11 characters, all masked.
    QCOMPARE(password->displayText().size(), password->text().size());
    QVERIFY(!password->displayText().contains("open"));
    // The mask character depends on the style, so it is not named: the first character must simply
    // occur as often as the text is long, which means all of them are equal.
    QCOMPARE(password->displayText().count(password->displayText().at(0)),
             password->displayText().size());
}

void MainWindowTest::progressStepsFillTheBar()
{
    QFETCH(Image, image);

    OpenedWindow opened(PathOf(image));
    cselfextractor& window = *opened.window;
    const QProgressBar* bar = opened.Child<QProgressBar>("progressBar");

    // The maximum is set before any step, as it defines the bar's range and puts the counter at 0.
    window.SetProgressMaximum(5);
    QCOMPARE(window.ProgressValue(), 0);
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), 5);
    QCOMPARE(bar->value(), 0);
    // Counter and bar are compared after every step, so a bar that lagged behind and caught up at
    // the end would still fail.
    for (int step = 1; step <= 5; ++step) {
        window.StepProgress();
        QCOMPARE(window.ProgressValue(), step);
        QCOMPARE(bar->value(), step);
    }
    QCOMPARE(bar->value(), bar->maximum());

    // The counter goes on; the bar ignores a value beyond its range.
    window.StepProgress();
    QCOMPARE(window.ProgressValue(), 6);
    QCOMPARE(bar->value(), 5);

    // A new maximum restarts the counter; the bar's value, outside the new range, is
    // reset by the toolkit, and the next step shows one file done.
    window.SetProgressMaximum(3);
    QCOMPARE(window.ProgressValue(), 0);
    QCOMPARE(bar->maximum(), 3);
    // The old value 5 lies outside 0 to 3, so QProgressBar resets itself to a value just below its
    // minimum, which is how it marks that there is no progress yet.
    QVERIFY(bar->value() < bar->minimum());
    window.StepProgress();
    // The value 1 shows that the bar is set from the counter: raising its own reset value of -1 by
    // one would give 0.
    QCOMPARE(bar->value(), 1);
}

// The About button's icon is the window's icon object with the information picture
// added for the pointer over it; the window's own icon kept only the package picture.
void MainWindowTest::aboutButtonShowsBothPicturesWindowIconOnlyThePackage()
{
    QFETCH(Image, image);

    OpenedWindow opened(PathOf(image));
    const QImage package(PackagePicture);
    const QImage information(InformationPicture);
    // Without these checks missing resources would give null images, and the failures below would
    // not tell why.
    QVERIFY(!package.isNull());
    QVERIFY(!information.isNull());

    const QIcon about = opened.Child<QToolButton>("btnAbout")->icon();
    // The two modes hold one picture each, so the size lists have one entry each and show that
    // neither picture was added twice or for the wrong mode.
    QCOMPARE(about.availableSizes(QIcon::Normal, QIcon::On), QList<QSize>{package.size()});
    QCOMPARE(about.availableSizes(QIcon::Active, QIcon::On), QList<QSize>{information.size()});
    QCOMPARE(Drawn(about, package, QIcon::Normal), Rgba(package));
    QCOMPARE(Drawn(about, information, QIcon::Active), Rgba(information));

    const QIcon windowIcon = opened.window->windowIcon();
    // QIcon shares its data between copies until one is changed. Adding the information picture
    // for the button must therefore leave the window's icon with its single picture.
    QCOMPARE(windowIcon.availableSizes(QIcon::Normal, QIcon::On), QList<QSize>{package.size()});
    QCOMPARE(windowIcon.availableSizes(QIcon::Active, QIcon::On), QList<QSize>());
    QCOMPARE(Drawn(windowIcon, package, QIcon::Normal), Rgba(package));
    // Asked for a mode it has no picture for, an icon falls back on one it does have. The result
    // is thus not empty, and it must differ from the information picture.
    QVERIFY(Drawn(windowIcon, information, QIcon::Active) != Rgba(information));
}

// Each enabled button reaches its own slot; disabled ones do nothing.
void MainWindowTest::buttonsReachTheirSlots()
{
    QFETCH(Image, image);
    QFETCH(bool, extract);

    OpenedWindow opened(PathOf(image));
    // Rows with an unreadable self image already reported errors while the window was built; they
    // are dropped so that one expected list fits all rows.
    opened.messages.messages.clear();

    // click() on a disabled button has no effect, so in extract mode the count of 0 shows that the
    // slot was not reached.
    opened.Child<QToolButton>("btnAddFiles")->click();
    QCOMPARE(opened.dialogs.openCalls, extract ? 0 : 1);

    // One button, two dialogs: archive mode asks for a file to save and extract mode for a folder.
    // Checking both counters also excludes that the wrong dialog opens in addition.
    opened.Child<QToolButton>("btnOutputPath")->click();
    QCOMPARE(opened.dialogs.saveCalls, extract ? 0 : 1);
    QCOMPARE(opened.dialogs.directoryCalls, extract ? 1 : 0);
    QCOMPARE(opened.dialogs.lastParent, static_cast<QWidget*>(opened.window.get()));

    // No password was entered, so the command refuses and starts no run. The two messages prove
    // that the slot was reached, and they are the same in both modes.
    opened.Child<QToolButton>("btnArchive")->click();
    QCOMPARE(DescribeMessages(opened.messages.messages),
             (QStringList{"Information: Archive pasword is necessary. Please enter a password.",
                          "Information: Failed"}));
}

void MainWindowTest::leaveClosesTheWindowAndEndsTheLoop()
{
    QFETCH(Image, image);

    OpenedWindow opened(PathOf(image));
    cselfextractor& window = *opened.window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The click is put off with a zero timer so that it happens inside exec() below. Clicked right
    // here, the window would close before the loop had started, and nothing would be left to end
    // it.
    QTimer::singleShot(0, opened.Child<QToolButton>("btnLeave"), &QToolButton::click);
    // A watchdog, so that a window that stays open fails the test instead of hanging it.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // The code -1 makes exec() return something other than 0, which the comparison below reports
    // as a failure. The timer is local and goes away with the test, so it cannot end a later one.
    connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
    watchdog.start(60000);
    // The last window closing ends the loop with its normal result.
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!window.isVisible());
}

void MainWindowTest::enterInThePasswordFieldPressesTheCommandButton_data()
{
    QTest::addColumn<Image>("image");
    // The key travels as a plain int and is turned back into Qt::Key where it is pressed.
    QTest::addColumn<int>("key");
    // Return on the main block and Enter on the keypad are different key codes in Qt, so each
    // needs its own row.
    QTest::newRow("archive mode: Return") << Image::Program << int(Qt::Key_Return);
    QTest::newRow("archive mode: Enter of the keypad") << Image::Program << int(Qt::Key_Enter);
    QTest::newRow("extract mode: Return") << Image::MarkedCopy << int(Qt::Key_Return);
    QTest::newRow("extract mode: Enter of the keypad") << Image::MarkedCopy << int(Qt::Key_Enter);
}

// The short password shows that the command ran: it refuses with its own messages.
void MainWindowTest::enterInThePasswordFieldPressesTheCommandButton()
{
    QFETCH(Image, image);
    QFETCH(int, key);

    OpenedWindow opened(PathOf(image));
    opened.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(opened.window.get()));
    auto* password = opened.Child<QLineEdit>("linePassword");
    password->setFocus(Qt::OtherFocusReason);
    // Five characters, fewer than the required 8. The command then refuses at once, and the test
    // needs no files and no output path.
    QTest::keyClicks(password, "short");
    // Typing alone must report nothing; this ties the messages below to the Enter key.
    QCOMPARE(DescribeMessages(opened.messages.messages), QStringList());
    QTest::keyClick(password, Qt::Key(key));
    QCOMPARE(DescribeMessages(opened.messages.messages),
             (QStringList{"Warning: Minimum password length should be 8 characters.",
                          "Information: Failed"}));
    // Enter must act as the command button and not close the dialog, and a refused command leaves
    // the window open for another try.
    QVERIFY(opened.window->isVisible());
}

// Windows that set no icon of their own (About, message boxes, file dialogs) show the
// package picture, once the main window exists; its own messages can come before it is
// shown.
void MainWindowTest::everyWindowCarriesThePackageIcon()
{
    const QImage package(PackagePicture);
    // Must come before the other windows: creating the main window is what gives them the icon,
    // and none of them sets one here.
    OpenedWindow opened(PathOf(Image::Program));
    cAbout about;
    QMessageBox box(QMessageBox::Information, "Information", "Done");
    QFileDialog dialog;
    // The casts give the braced list a single element type; three different pointer types could
    // not be deduced for the loop.
    for (QWidget* window : {static_cast<QWidget*>(&about), static_cast<QWidget*>(&box),
                            static_cast<QWidget*>(&dialog)}) {
        const QIcon icon = window->windowIcon();
        // The class name in the message tells which of the three windows has no icon, as the loop
        // runs the same checks on all of them.
        QVERIFY2(!icon.isNull(), window->metaObject()->className());
        QCOMPARE(Drawn(icon, package, QIcon::Normal), Rgba(package));
    }
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
