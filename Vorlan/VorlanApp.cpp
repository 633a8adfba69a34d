// The game's process entry: one window with its own game, on the Qt event loop.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "ContentView.h"
#include "QtFilePanels.h"
#include "QtMainQueue.h"
#include "Style.h"

namespace {

bool startingUp = true;
QtMessageHandler defaultHandler = nullptr;
// Qt's own start-up messages, held back until we know the display opened.
QList<std::pair<QtMsgType, QString>> startUpMessages;

// Qt aborts when it cannot open a display; at start-up that only means the user needs one, and
// one sentence says so better than Qt's plugin messages.
void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (startingUp) {
        if (type == QtFatalMsg) {
            std::fputs(
                "Vorlan: no display could be opened; start it in a desktop session, or without "
                "one under xvfb-run -a.\n",
                stderr);
            std::_Exit(1);
        }
        startUpMessages.append({type, message});
        return;
    }
    if (defaultHandler != nullptr) defaultHandler(type, context, message);
}

void endStartUp() {
    startingUp = false;
    if (defaultHandler != nullptr) {
        for (const auto& [type, message] : std::as_const(startUpMessages)) {
            defaultHandler(type, QMessageLogContext(), message);
        }
    }
    startUpMessages.clear();
}

}  // namespace

int main(int argc, char* argv[]) {
    defaultHandler = qInstallMessageHandler(messageHandler);
    QApplication app(argc, argv);
    endStartUp();
    vorlan::ui::style::applyAppearance(app);
    vorlan::ui::style::installChineseTexts(app);

    vorlan::ui::QtMainQueue mainQueue;
    vorlan::installMainQueue(&mainQueue);

    vorlan::ui::ContentView window;
    vorlan::ui::QtFilePanels filePanels(&window);
    filePanels.setBoundFile([state = window.gameState()]() -> std::optional<std::string> {
        if (!state->withFile()) return std::nullopt;
        return state->currentUrl();
    });
    vorlan::installFilePanels(&filePanels);
    window.show();

    const int status = app.exec();
    vorlan::installFilePanels(nullptr);
    vorlan::installMainQueue(nullptr);
    return status;
}
