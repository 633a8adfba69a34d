/*
 * Opens real Qt file dialogs through the panels object and answers them from the test, checking
 * how they look, which folder they start in and what they report. A begin call returns while its
 * dialog is still open, so each test runs the event loop until the dialog appears, accepts or
 * rejects it, and waits until it is gone. Answers gather in one list through a shared completion:
 * a path for a choice, nullopt for a cancel. The folder tests redirect the user's environment to a
 * scratch folder first.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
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

class QtFilePanelsTest : public ::testing::Test {
  protected:
    QtFilePanelsTest() { window.show(); }

    // Gives the dialog up to the default deadline to appear and returns null if it does not, which
    // is why the tests assert the result before using it.
    QFileDialog* waitForDialog() {
        runEventLoopUntil([] { return testing::shownFileDialog() != nullptr; });
        return testing::shownFileDialog();
    }
    void waitUntilClosed() {
        runEventLoopUntil([] { return testing::shownFileDialog() == nullptr; });
    }

    // Declared before the panels, which are built with its address and so are destroyed before it.
    QWidget window;
    QtFilePanels panels{&window};
    std::vector<std::optional<std::string>> results;
    // Captures this and appends in order of arrival, so results shows how often a panel completed
    // as well as with what.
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
    // Ends the dialog inside the test, so it is not left on screen for the next one to find.
    dialog->reject();
    waitUntilClosed();
}

TEST_F(QtFilePanelsTest, EachAnswerCompletesExactlyOnce) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A name without a suffix, so the result shows whether the default one is added.
    const QString target = dir.filePath("棋局");

    panels.beginSavePanel(kSave, record);
    QFileDialog* save = waitForDialog();
    ASSERT_NE(save, nullptr);
    save->selectFile(target);
    // accept is protected in QFileDialog but public in QDialog. The call through the base is
    // virtual, so the file dialog's own version still runs.
    static_cast<QDialog*>(save)->accept();  // as the dialog's own button does
    waitUntilClosed();

    panels.beginOpenPanel(kOpen, record);
    QFileDialog* cancelled = waitForDialog();
    ASSERT_NE(cancelled, nullptr);
    EXPECT_EQ(cancelled->windowTitle(), QString("读取游戏"));
    EXPECT_EQ(cancelled->fileMode(), QFileDialog::ExistingFile);
    cancelled->reject();
    waitUntilClosed();
    // The condition never holds, so this just runs the event loop for 100 ms and gives a second
    // completion time to show up.
    runEventLoopUntil([] { return false; }, 100);

    ASSERT_EQ(results.size(), 2u);
    // The default suffix completes a bare name.
    EXPECT_EQ(results[0], (target + ".json").toStdString());
    EXPECT_EQ(results[1], std::nullopt);
}

// Runs with HOME, the user's folder settings and the working directory pointed into a scratch
// folder, and puts them back afterwards.
class StartFolderTest : public QtFilePanelsTest {
  protected:
    // The old values are read in the initialiser list, before the body overwrites them. Each
    // folder is created up front, so a panel can really open there.
    StartFolderTest()
        : oldHome(qgetenv("HOME")),
          oldConfig(qgetenv("XDG_CONFIG_HOME")),
          oldCwd(QDir::currentPath()) {
        QDir(scratch.path()).mkpath(QStringLiteral("home"));
        QDir(scratch.path()).mkpath(QStringLiteral("config"));
        QDir(scratch.path()).mkpath(QStringLiteral("cwd"));
        QDir(scratch.path()).mkpath(QStringLiteral("games"));
        qputenv("HOME", path("home").toUtf8());
        qputenv("XDG_CONFIG_HOME", path("config").toUtf8());
        QDir::setCurrent(path("cwd"));
    }
    ~StartFolderTest() override {
        qputenv("HOME", oldHome);
        // qgetenv gives an empty value for a variable that was not set, so in that case it is
        // removed again and not left behind as an empty one.
        if (oldConfig.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", oldConfig);
        // Runs before the members are destroyed, so the process has left the scratch folder by the
        // time it is deleted.
        QDir::setCurrent(oldCwd);
    }
    QString path(const char* name) const { return scratch.filePath(QString::fromUtf8(name)); }
    void setDocumentsFolder(const QString& folder) {
        // On Linux, Qt looks up the documents folder in this file under XDG_CONFIG_HOME. The
        // folder named need not exist, which one test makes use of.
        QFile dirs(path("config") + QStringLiteral("/user-dirs.dirs"));
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
        dirs.write(QStringLiteral("XDG_DOCUMENTS_DIR=\"%1\"\n").arg(folder).toUtf8());
    }
    // The folder each panel opens in, with the given file bound.
    std::vector<QString> openedIn(std::optional<std::string> bound) {
        // The lambda holds its own copy of the path, because the panels keep the function after
        // this call returns.
        panels.setBoundFile([bound] { return bound; });
        std::vector<QString> folders;
        panels.beginSavePanel(kSave, record);
        folders.push_back(waitForDialog()->directory().absolutePath());
        testing::shownFileDialog()->reject();
        // The first dialog must be gone before the second opens, or waitForDialog could return the
        // old one.
        waitUntilClosed();
        panels.beginOpenPanel(kOpen, record);
        folders.push_back(waitForDialog()->directory().absolutePath());
        testing::shownFileDialog()->reject();
        waitUntilClosed();
        return folders;
    }

    QTemporaryDir scratch;
    QByteArray oldHome;
    QByteArray oldConfig;
    QString oldCwd;
};

// Both panels prefer the bound file's folder and turn to the documents folder when no file is
// bound or its folder does not exist. The working directory is a separate folder, so a panel that
// opened there would fail the comparison.
TEST_F(StartFolderTest, PanelsStartWhereTheUsersGamesAre) {
    QDir(scratch.path()).mkpath(QStringLiteral("docs"));
    setDocumentsFolder(path("docs"));
    const std::string bound = (path("games") + QStringLiteral("/game1_turn11.json")).toStdString();
    struct Case {
        const char* name;
        std::optional<std::string> bound;
        QString expected;
    };
    const std::vector<Case> cases{
        {"bound to a file", bound, path("games")},
        {"no file bound", std::nullopt, path("docs")},
        {"the bound file's folder is gone", "/no/such/folder/x.json", path("docs")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(openedIn(c.bound), (std::vector<QString>{c.expected, c.expected}));
    }
}

TEST_F(StartFolderTest, WithoutADocumentsFolderThePanelsStartAtHome) {
    // Named in the settings but never created, so the panels have to fall back to the home folder.
    setDocumentsFolder(path("no-such-docs"));
    EXPECT_EQ(openedIn(std::nullopt), (std::vector<QString>{path("home"), path("home")}));
}

}  // namespace
}  // namespace vorlan::ui
