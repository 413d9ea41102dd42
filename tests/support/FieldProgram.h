#pragma once

#include <QProcess>
#include <QStringList>

namespace scrivo::test {

// A program with one text field of its own, which prints its text on a line
// of its own; killed when the test is done with it.
struct FieldProgram {
    QProcess process;
    QString output;
    QString lastLine()
    {
        output += QString::fromUtf8(process.readAllStandardOutput());
        const QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return lines.isEmpty() ? QString() : lines.last();
    }
    ~FieldProgram()
    {
        process.kill();
        process.waitForFinished(3000);
    }
};

} // namespace scrivo::test
