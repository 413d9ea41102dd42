// A Wayland-native text field for the end-to-end tests: its app id is
// "scrivo-test-field", and it prints its text on a line of its own whenever
// the text changes, and "[Return pressed]" when Return is pressed in it. With
// --report-focus it also prints "active" once its window first has the focus.
#include <QApplication>
#include <QLineEdit>

#include <cstdio>
#include <utility>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("scrivo-test-field"));
    QLineEdit field;
    field.setMinimumWidth(500);
    // No frame: its look does not change when it gets the focus, so a test that
    // compares pictures of the screen sees only what Scrivo draws.
    field.setFrame(false);
    QObject::connect(&field, &QLineEdit::textChanged, [](const QString &text) {
        std::printf("%s\n", text.toUtf8().constData());
        std::fflush(stdout);
    });
    QObject::connect(&field, &QLineEdit::returnPressed, [] {
        std::printf("[Return pressed]\n");
        std::fflush(stdout);
    });
    if (app.arguments().contains(QStringLiteral("--report-focus")))
        QObject::connect(&app, &QGuiApplication::applicationStateChanged, [](Qt::ApplicationState state) {
            static bool reported = false;
            if (state != Qt::ApplicationActive || std::exchange(reported, true))
                return;
            std::printf("active\n");
            std::fflush(stdout);
        });
    field.show();
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
