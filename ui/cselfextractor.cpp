// SPDX-License-Identifier: MIT
// Construction of the main window: the engine first (its probe fixes the mode), then the
// fixed-size window with its eleven children at absolute positions, the texts of the
// mode, and the button connections. Also the two progress operations the engine calls.
#include "ui/cselfextractor.h"

#include <QCoreApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QTimer>
#include <QToolButton>
#include <optional>

#include "engine/archive_engine.h"
#include "ui/compact_tool_button_style.h"
#include "ui/file_dialogs.h"
#include "ui/file_drop.h"
#include "window_rules/folder_files.h"
#include "ui/item_drag_refusal.h"
#include "ui/message_box_presenter.h"
#include "ui/window_look.h"
#include "ui/window_texts.h"
#include "ui/worker_hop.h"
#include "window_rules/byte_share.h"

namespace {

constexpr int WindowWidth = 421;
constexpr int WindowHeight = 301;

// An icon object of its own holding one image, shown while the pointer is over the button.
QIcon ActiveIcon(const char* file)
{
    QIcon icon;
    icon.addFile(QString::fromLatin1(file), QSize(), QIcon::Active, QIcon::On);
    return icon;
}

// A tool button with its image beside its text, filling its own background.
QToolButton* CreateToolButton(QWidget* window, const char* name, const QRect& geometry,
                              const char* iconFile, const char* whatsThis)
{
    auto* button = new QToolButton(window);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    button->setIcon(ActiveIcon(iconFile));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setStyle(CompactToolButtonStyle());
    button->setAutoFillBackground(true);
    button->setWhatsThis(QString::fromLatin1(whatsThis));
    return button;
}

}  // namespace

cselfextractor::cselfextractor(QWidget* parent)
    : QDialog(parent, Qt::WindowFlags()),
      ownedPresenter(std::make_unique<MessageBoxPresenter>()),
      ownedDialogs(std::make_unique<SystemFileDialogs>()),
      presenter(*ownedPresenter),
      dialogs(*ownedDialogs)
{
    Construct(nullptr);
}

cselfextractor::cselfextractor(const std::string& selfImagePath, MessagePresenter& presenter,
                               FileDialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::WindowFlags()), presenter(presenter), dialogs(dialogs)
{
    Construct(&selfImagePath);
}

cselfextractor::~cselfextractor()
{
    folderWalk.reset();
    filePaths.clear();
    // The engine goes before the presenter it reports through.
    engine.reset();
}

void cselfextractor::Construct(const std::string* selfImagePath)
{
    // The title-bar help button enters What's This mode; the toolkit no longer gives it
    // to dialogs by default.
    setWindowFlags(windowFlags() | Qt::WindowContextHelpButtonHint);
    // Before the engine, whose messages may come first.
    UseApplicationIcon();

    // The engine loads the self image; any trouble with it is reported now, before the
    // window is shown, and leaves archive mode.
    hop = std::make_unique<WorkerHop>(presenter, *this);
    engine = selfImagePath ? std::make_unique<ArchiveEngine>(*hop, *selfImagePath)
                           : std::make_unique<ArchiveEngine>(*hop);
    extractMode = engine->ProbeIndex() == ArchiveEngine::Succeeded;

    if (objectName().isEmpty())
        setObjectName(QStringLiteral("cselfextractor"));
    resize(WindowWidth, WindowHeight);
    setMaximumSize(WindowWidth, WindowHeight);
    setMinimumSize(WindowWidth, WindowHeight);

    // The same icon object later carries the About button's second image; the window's
    // own icon is a shared copy and keeps only the package picture.
    QIcon icon;
    icon.addFile(QStringLiteral(":/images/images/small.png"), QSize(), QIcon::Normal, QIcon::On);
    setWindowIcon(icon);
    setWhatsThis(QString::fromLatin1(window_texts::WindowHelp));

    UseCaptionFont(*this);
    CreateWidgets();
    SetModeTexts();
    CreateAboutButton(icon);
    ConnectButtons();
    folderRowTimer = new QTimer(this);
    connect(folderRowTimer, &QTimer::timeout, this, &cselfextractor::TakeFolderRows);
    // Files and folders dropped anywhere on the window are added as chosen ones; an archive's window
    // takes none. No text field takes them as text, in either mode.
    if (!extractMode)
        new FileDrop(*this, [this](const QStringList& files) { AddChosenFiles(files); });
    new ItemDragRefusal(*edtOutputPath);
    new ItemDragRefusal(*linePassword);
}

// Creation order is also the keyboard focus order.
void cselfextractor::CreateWidgets()
{
    lstFileList = new QListWidget(this);
    lstFileList->setObjectName(QStringLiteral("lstFileList"));
    lstFileList->setGeometry(QRect(10, 90, 371, 161));
    lstFileList->setWhatsThis(QString::fromLatin1(window_texts::FileListHelp));
    lstFileList->setViewMode(QListView::ListMode);
    // Every row is one line of one font: the list need not measure each row, which keeps
    // adding rows to a list of a million as cheap as to an empty one.
    lstFileList->setUniformItemSizes(true);

    btnAddFiles = CreateToolButton(this, "btnAddFiles", QRect(230, 260, 75, 23),
                                   ":/images/images/Add-icon.png", window_texts::AddFilesHelp);

    edtOutputPath = new QLineEdit(this);
    edtOutputPath->setObjectName(QStringLiteral("edtOutputPath"));
    edtOutputPath->setGeometry(QRect(10, 20, 241, 20));
    edtOutputPath->setWhatsThis(QString::fromLatin1(window_texts::OutputFieldHelp));
    edtOutputPath->setReadOnly(true);

    btnOutputPath = CreateToolButton(this, "btnOutputPath", QRect(260, 20, 41, 23),
                                     ":/images/images/Open-icon.png",
                                     window_texts::OutputPathHelp);
    btnArchive = CreateToolButton(this, "btnArchive", QRect(340, 20, 75, 23),
                                  ":/images/images/Archive-icon.png",
                                  window_texts::RunHelp);
    btnClear = CreateToolButton(this, "btnClear", QRect(310, 260, 75, 23),
                                ":/images/images/Refresh-icon.png", window_texts::ClearHelp);
    btnLeave = CreateToolButton(this, "btnLeave", QRect(340, 50, 75, 23),
                                ":/images/images/Cute-Ball-Shutdown-icon.png", window_texts::LeaveHelp);

    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setGeometry(QRect(390, 90, 20, 161));
    progressBar->setMinimum(0);
    progressBar->setMaximum(100);
    progressBar->setValue(0);
    progressBar->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    progressBar->setOrientation(Qt::Vertical);
    progressBar->setInvertedAppearance(false);
    progressBar->setTextDirection(QProgressBar::TopToBottom);

    linePassword = new QLineEdit(this);
    linePassword->setObjectName(QStringLiteral("linePassword"));
    linePassword->setGeometry(QRect(130, 50, 170, 20));
    // Readable while typed, masked once the field loses the focus.
    linePassword->setEchoMode(QLineEdit::PasswordEchoOnEdit);

    lblPassword = new QLabel(this, Qt::WindowFlags());
    lblPassword->setObjectName(QStringLiteral("lblPassword"));
    lblPassword->setGeometry(QRect(10, 50, 110, 20));
}

// The output field's text is real content, not a placeholder: the command compares the
// field with it to learn that no path was chosen.
void cselfextractor::SetModeTexts()
{
    setWindowTitle(ModeTitle());
    if (extractMode) {
        btnAddFiles->setEnabled(false);
        btnArchive->setText(QCoreApplication::translate("cselfextractor", window_texts::ExtractCaption));
        btnClear->setEnabled(false);
        edtOutputPath->setText(
            QCoreApplication::translate("cselfextractor", window_texts::NoFolderChosen));
        lblPassword->setText(QString::fromLatin1(window_texts::ExtractPasswordCaption));
    } else {
        btnArchive->setText(QCoreApplication::translate("cselfextractor", window_texts::ArchiveCaption));
        edtOutputPath->setText(
            QCoreApplication::translate("cselfextractor", window_texts::NoFileChosen));
        lblPassword->setText(QString::fromLatin1(window_texts::ArchivePasswordCaption));
    }
    btnAddFiles->setText(QCoreApplication::translate("cselfextractor", window_texts::AddFilesCaption));
    btnOutputPath->setText(QCoreApplication::translate("cselfextractor", window_texts::OutputPathCaption));
    btnClear->setText(QCoreApplication::translate("cselfextractor", window_texts::ClearCaption));
    btnLeave->setText(QCoreApplication::translate("cselfextractor", window_texts::LeaveCaption));
}

// The About button shows the package picture at rest and the information picture under
// the pointer: both live in the window's icon object, which detaches from the window's
// own copy when the second image is added.
void cselfextractor::CreateAboutButton(QIcon& windowIconObject)
{
    btnAbout = new QToolButton(this);
    btnAbout->setObjectName(QStringLiteral("btnAbout"));
    btnAbout->setGeometry(QRect(10, 260, 21, 23));
    windowIconObject.addFile(QStringLiteral(":/images/images/Information-icon.png"), QSize(),
                             QIcon::Active, QIcon::On);
    btnAbout->setIcon(windowIconObject);
    btnAbout->setAutoFillBackground(true);
    btnAbout->setAutoRaise(true);
    btnAbout->setStyle(CompactToolButtonStyle());
    btnAbout->setWhatsThis(QString::fromLatin1(window_texts::AboutHelp));
}

void cselfextractor::ConnectButtons()
{
    connect(btnLeave, &QToolButton::clicked, this, &QWidget::close);
    connect(btnAddFiles, &QToolButton::clicked, this, &cselfextractor::AddFiles);
    connect(btnClear, &QToolButton::clicked, this, &cselfextractor::ClearFileList);
    connect(btnArchive, &QToolButton::clicked, this, &cselfextractor::ArchiveorExtractFiles);
    connect(btnOutputPath, &QToolButton::clicked, this, &cselfextractor::SelectOutputPath);
    connect(btnAbout, &QToolButton::clicked, this, &cselfextractor::About);
    // Enter in the password field presses the command button of the mode.
    connect(linePassword, &QLineEdit::returnPressed, btnArchive, &QToolButton::click);
}

QString cselfextractor::ModeTitle() const
{
    return QCoreApplication::translate(
        "cselfextractor", extractMode ? window_texts::ExtractTitle : window_texts::ArchiveTitle);
}

// The bar's value is left to the toolkit, which resets it when it falls outside the range.
void cselfextractor::SetProgressMaximum(int maximum)
{
    progressValue = 0;
    progressBar->setMaximum(maximum);
}

// Called on the window's thread, also for a run on a worker: the hop brings each step here.
void cselfextractor::StepProgress()
{
    ++progressValue;
    progressBar->setValue(progressValue);
    progressBar->update();
}

void cselfextractor::SetByteTotal(std::uint64_t total)
{
    byteTotal = total;
    bytesDone = 0;
    shownByteShare = -1;
    ShowByteShare();
}

void cselfextractor::AddBytesDone(std::uint64_t bytes)
{
    bytesDone += bytes;
    ShowByteShare();
}

void cselfextractor::ShowByteShare()
{
    const std::optional<int> share = ByteShare(bytesDone, byteTotal);
    if (!share || *share == shownByteShare)
        return;
    shownByteShare = *share;
    setWindowTitle(ModeTitle() + QLatin1Char(' ') + QString::number(*share) + QLatin1Char('%'));
}

void cselfextractor::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
}
