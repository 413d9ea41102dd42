#pragma once

#include <QCoreApplication>
#include <QWidget>

namespace scrivo::test {

// With SCRIVO_SCREENSHOTS set to a folder, saves the widget there as a PNG for a look.
inline void screenshot(QWidget *widget, const char *name)
{
    const QString folder = qEnvironmentVariable("SCRIVO_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QCoreApplication::processEvents();
    widget->grab().save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

} // namespace scrivo::test
