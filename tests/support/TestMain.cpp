#include "support/DarkPalette.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>

#include <memory>

// Tests run inside a Qt application so that timers, signals and coroutines
// work. A QApplication is made only when a display is available.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    std::unique_ptr<QCoreApplication> app;
    if (qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    {
        app = std::make_unique<QApplication>(argc, argv);
        // scripts/screenshots.sh: every window in a dark palette.
        if (qEnvironmentVariable("SCRIVO_SCREENSHOT_PALETTE") == QLatin1String("dark"))
            QApplication::setPalette(scrivo::test::darkPalette());
    }
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    return RUN_ALL_TESTS();
}
