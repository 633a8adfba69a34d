#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <optional>
#include <string>
#include <vector>

#include "EventLoop.h"
#include "QtFilePanels.h"

namespace vorlan::ui {
namespace {

using testing::runEventLoopUntil;

const SavePanelSettings kSave{.title = "保存游戏",
                              .message = "选择保存游戏的目录和文件名",
                              .allowedContentTypes = {ContentType::json},
                              .nameFieldStringValue = "新游戏.json",
                              .allowsOtherFileTypes = false};
const OpenPanelSettings kOpen{.title = "读取游戏",
                              .message = "选择游戏存档文件",
                              .allowedContentTypes = {ContentType::json},
                              .allowsMultipleSelection = false};

QFileDialog* openDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

class QtFilePanelsTest : public ::testing::Test {
  protected:
    QtFilePanelsTest() { window.show(); }

    QFileDialog* waitForDialog() {
        runEventLoopUntil([] { return openDialog() != nullptr; });
        return openDialog();
    }
    void waitUntilClosed() {
        runEventLoopUntil([] { return openDialog() == nullptr; });
    }

    QWidget window;
    QtFilePanels panels{&window};
    std::vector<std::optional<std::string>> results;
    FilePanels::Completion record = [this](std::optional<std::string> path) {
        results.push_back(std::move(path));
    };
};

TEST_F(QtFilePanelsTest, SavePanelIsANonModalJsonDialogWithTheSuggestedName) {
    panels.beginSavePanel(kSave, record);
    QFileDialog* dialog = waitForDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QString("保存游戏"));
    EXPECT_EQ(dialog->windowModality(), Qt::NonModal);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->defaultSuffix(), QString("json"));
    EXPECT_EQ(dialog->nameFilters(), QStringList{"JSON (*.json)"});
    auto* message = dialog->findChild<QLabel*>("panelMessage");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), QString("选择保存游戏的目录和文件名"));
    auto* nameField = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(nameField, nullptr);
    EXPECT_EQ(nameField->text(), QString("新游戏.json"));
    EXPECT_TRUE(results.empty()) << "the panel returns before the user answers";
    dialog->reject();
    waitUntilClosed();
}

TEST_F(QtFilePanelsTest, EachAnswerCompletesExactlyOnce) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath("棋局");

    panels.beginSavePanel(kSave, record);
    QFileDialog* save = waitForDialog();
    ASSERT_NE(save, nullptr);
    save->selectFile(target);
    static_cast<QDialog*>(save)->accept();  // as the dialog's own button does
    waitUntilClosed();

    panels.beginOpenPanel(kOpen, record);
    QFileDialog* cancelled = waitForDialog();
    ASSERT_NE(cancelled, nullptr);
    EXPECT_EQ(cancelled->windowTitle(), QString("读取游戏"));
    EXPECT_EQ(cancelled->fileMode(), QFileDialog::ExistingFile);
    cancelled->reject();
    waitUntilClosed();
    runEventLoopUntil([] { return false; }, 100);

    ASSERT_EQ(results.size(), 2u);
    // The default suffix completes a bare name.
    EXPECT_EQ(results[0], (target + ".json").toStdString());
    EXPECT_EQ(results[1], std::nullopt);
}

}  // namespace
}  // namespace vorlan::ui
