/*
 * Launches the built game as a child process under display settings that cannot work, then checks
 * how it ended and exactly what it wrote to each output stream.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

struct NoDisplayCase {
    const char* name;
    const char* display;  // nullptr: unset
};

// Started where no display can be opened, the game says so in one sentence and exits 1, rather
// than with Qt's abort and its plugin messages.
TEST(VorlanProgram, WithoutADisplaySaysSoAndExitsWithStatusOne) {
    const NoDisplayCase cases[] = {{"no display at all", nullptr},
                                   {"a display nobody serves", ":4242"}};
    ASSERT_FALSE(QFile::exists("/tmp/.X11-unix/X4242")) << "display :4242 is in use here";
    for (const auto& c : cases) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // An inherited display would let the game open its window, and an inherited offscreen
        // platform would let it run without one, so neither may reach the child.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(name);
        if (c.display != nullptr) environment.insert("DISPLAY", c.display);

        QProcess vorlan;
        vorlan.setProcessEnvironment(environment);
        vorlan.start(VORLAN_PATH, {});
        // Also false if the program could not be started; the assertion then ends the test before
        // the remaining cases.
        ASSERT_TRUE(vorlan.waitForFinished(60000)) << c.name;
        // An abort counts as a crash exit, for which the exit code below means nothing.
        EXPECT_EQ(vorlan.exitStatus(), QProcess::NormalExit) << c.name;
        EXPECT_EQ(vorlan.exitCode(), 1) << c.name;
        const QString errors = QString::fromUtf8(vorlan.readAllStandardError());
        EXPECT_EQ(errors,
                  "Vorlan: no display could be opened; start it in a desktop session, or without "
                  "one under xvfb-run -a.\n")
            << c.name;
        EXPECT_TRUE(vorlan.readAllStandardOutput().isEmpty()) << c.name;
    }
}

}  // namespace
