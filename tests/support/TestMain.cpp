#include "framework/SingleInstance.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Points every standard folder at a fresh temporary directory, so that no test ever touches
// the real home folder.
void useTemporaryHome(const QString& home) {
    const QDir root(home);
    for (const char* folder : {"data", "config", "cache", "tmp", "Desktop", "Documents"})
        root.mkpath(QString::fromLatin1(folder));
    qputenv("HOME", home.toLocal8Bit());
    qputenv("XDG_DATA_HOME", root.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", root.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", root.filePath(QStringLiteral("cache")).toLocal8Bit());
    qputenv("TMPDIR", root.filePath(QStringLiteral("tmp")).toLocal8Bit());
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    QTemporaryDir home;
    if (!home.isValid())
        return EXIT_FAILURE;
    useTemporaryHome(home.path());

    QApplication application(argc, argv);
    // The names that the program's start-up gives Qt, which the preferences store and the
    // maker's folder read.
    QCoreApplication::setOrganizationName(QStringLiteral("Varnlow Software"));
    QCoreApplication::setApplicationName(QStringLiteral("Bopplet"));
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    framework::SingleInstances::releaseAll();
    return result;
}
