#pragma once

#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTest>

#ifndef SCRIVO_WAYLAND_FIELD
#error "SCRIVO_WAYLAND_FIELD must name the Wayland test field program"
#endif

namespace scrivo::test {

// The Wayland-native text field (tests/app/WaylandTextField.cpp) as a child
// process, with every line it prints: "ready", then each text that arrives.
struct WaylandFieldProcess {
    QProcess process;
    QStringList lines;

    // True once the field says it is ready (within 10 s).
    bool start(const QProcessEnvironment &env)
    {
        process.setProcessEnvironment(env);
        QObject::connect(&process, &QProcess::readyReadStandardOutput, [this] {
            while (process.canReadLine())
                lines << QString::fromUtf8(process.readLine()).chopped(1);
        });
        process.start(QStringLiteral(SCRIVO_WAYLAND_FIELD), {});
        return QTest::qWaitFor([&] { return lines.contains(QStringLiteral("ready")); }, 10000);
    }
};

} // namespace scrivo::test
