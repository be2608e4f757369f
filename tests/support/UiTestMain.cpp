// Main of the UI test programs: one offscreen application for all tests of the program.
#include "support/CaseWatchdog.h"
#include "support/TestFolders.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    r9test::TestFolders folders;
    QApplication::setAttribute(Qt::AA_Use96Dpi);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    r9test::CaseWatchdog::InstallFromEnvironment();
    return RUN_ALL_TESTS();
}
