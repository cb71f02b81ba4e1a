// SPDX-License-Identifier: MIT
#include "ui/toolkit_start.h"

#include <QMessageLogContext>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// A message of the toolkit's, with its own copy of where it came from.
struct HeldMessage {
    QtMsgType type;
    std::string file;
    int line;
    std::string function;
    std::string category;
    QString text;
};

// The toolkit starts on the main thread alone; the handler is a plain function.
std::vector<HeldMessage> heldMessages;
std::function<int()> endWithoutWindow;

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        const int status = endWithoutWindow();
        std::fflush(nullptr);
        // Never back into the toolkit, which is half made and would abort.
        std::_Exit(status);
    }
    heldMessages.push_back({type, context.file ? context.file : "", context.line,
                            context.function ? context.function : "",
                            context.category ? context.category : "", text});
}

}  // namespace

std::unique_ptr<QApplication> StartToolkit(int& argc, char** argv,
                                           std::function<int()> cannotStart)
{
    endWithoutWindow = std::move(cannotStart);
    const QtMessageHandler previous = qInstallMessageHandler(HoldMessage);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous);
    for (const HeldMessage& message : heldMessages) {
        const QMessageLogContext context(message.file.c_str(), message.line,
                                         message.function.c_str(), message.category.c_str());
        previous(message.type, context, message.text);
    }
    heldMessages.clear();
    endWithoutWindow = nullptr;
    return application;
}
