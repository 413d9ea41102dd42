#include "app/ScrivoApp.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Scrivo"));
    QApplication::setOrganizationName(QStringLiteral("Scrivo"));
    scrivo::ScrivoApp scrivoApp;
    return QApplication::exec();
}
