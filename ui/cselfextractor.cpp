// Placeholder: construction of the window is being written.
#include "ui/cselfextractor.h"

#include "engine/archive_engine.h"
#include "ui/file_dialogs.h"
#include "ui/message_box_presenter.h"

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

cselfextractor::~cselfextractor() = default;

void cselfextractor::Construct(const std::string* selfImagePath)
{
    engine = selfImagePath ? std::make_unique<ArchiveEngine>(presenter, *selfImagePath)
                           : std::make_unique<ArchiveEngine>(presenter);
    extractMode = engine->ProbeIndex() == 0;
}

void cselfextractor::CreateWidgets() {}
void cselfextractor::SetModeTexts() {}
void cselfextractor::ConnectButtons() {}
void cselfextractor::SetProgressMaximum(int) {}
void cselfextractor::StepProgress() {}
void cselfextractor::changeEvent(QEvent* event) { QDialog::changeEvent(event); }
