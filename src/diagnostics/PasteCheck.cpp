/*
 * Tries a real paste into a small window of its own and then looks whether the clipboard is as it
 * was. checkPaste() returns early when there is no way to paste, when a trial is not possible or
 * when the window gets no focus. Otherwise it reads the clipboard, inserts a random marker, waits
 * for it to arrive, closes the window and reads the clipboard again. Clipboard reads run on a
 * worker thread, while the window and the waiting stay on the GUI's event loop. Every way out
 * gives two findings, paste first and clipboard second.
 */
#include "diagnostics/PasteCheck.h"

#include "base/Notifier.h"
#include "base/SerialExecutor.h"
#include "insertion/TextInjector.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>

#include <functional>
#include <QVBoxLayout>
#include <QLabel>

namespace scrivo {

namespace {


// Waits on the event loop until `done` holds or `limit` passes.
QCoro::Task<bool> waitUntil(std::function<bool()> done, std::chrono::milliseconds limit)
{
    Notifier tick;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &tick, &Notifier::notify);
    // The condition is polled every 20 ms; between ticks the coroutine is suspended, so the event
    // loop can deliver the focus and paste events it waits for.
    timer.start(20);
    QElapsedTimer elapsed;
    elapsed.start();
    // The condition is tested before the time, so a limit of 0 gives one look and no wait.
    while (!done() && std::chrono::milliseconds(elapsed.elapsed()) < limit)
        co_await tick.wait();
    // Asked once more, so a condition that comes true just as the time runs out still counts.
    co_return done();
}

// Everything that was on the clipboard is there again (an owner may offer a
// format under more names than before).
bool sameContents(const PasteboardSnapshot &before, const PasteboardSnapshot &after)
{
    // With an empty side there is nothing to compare: two empty clipboards match, and one empty
    // clipboard does not match a filled one.
    if (before.items.isEmpty() || after.items.isEmpty())
        return before.items.isEmpty() == after.items.isEmpty();
    // Only the first item of each snapshot is compared.
    const PasteboardItemSnapshot &was = before.items.first(), &is = after.items.first();
    // Goes through the old types only, so text/plain that comes back with an extra type still
    // matches, while a lost type does not. The contains() test is needed because a missing type
    // would read as empty data and match an old entry that was empty.
    for (const QString &type : was.types)
        if (!is.dataByType.contains(type) || is.dataByType.value(type) != was.dataByType.value(type))
            return false;
    return true;
}

// How the clipboard is read and put back, or that it cannot be.
DiagnosticResult clipboardFinding(const QString &description)
{
    const QString clipboard = QCoreApplication::translate("Doctor", "clipboard");
    // An empty description stands for a clipboard that cannot be set.
    if (description.isEmpty())
        return {DiagnosticResult::Level::fail, clipboard,
                QCoreApplication::translate("Doctor", "Scrivo cannot set the clipboard while another window has the focus here"),
                QCoreApplication::translate("Doctor", "see the table of desktops in Scrivo's README for what this desktop needs")};
    return {DiagnosticResult::Level::ok, clipboard, description, QString()};
}

// Called through std::bind, which keeps its own copy of the shared pointer inside the job.
std::optional<PasteboardSnapshot> readClipboard(const std::shared_ptr<SessionClipboard> &clipboard)
{
    return clipboard->readOffThread();
}

} // namespace

// The setup is taken by value, so it lives in the coroutine and stays valid across each co_await.
QCoro::Task<QList<DiagnosticResult>> checkPaste(PasteCheckSetup setup)
{
    const QString paste = QCoreApplication::translate("Doctor", "paste"), clipboard = QCoreApplication::translate("Doctor", "clipboard");
    // Worked out once up front: it is the clipboard finding on every path where before and after
    // cannot be compared or the paste was refused.
    const DiagnosticResult clipboardPath = clipboardFinding(setup.clipboard->description());
    if (setup.pathMissing) {
        co_return QList<DiagnosticResult>{
            {DiagnosticResult::Level::fail, paste, setup.path,
             QCoreApplication::translate("Doctor", "dictated text stays on the clipboard: paste it with Control+V. See the table of desktops in Scrivo's README")},
            clipboardPath};
    }
    // Only a warning, because a paste that was not tried has not failed.
    if (!setup.notVerifiedWhy.isEmpty() || !qobject_cast<QApplication *>(QCoreApplication::instance()) || !setup.injector) {
        const QString why = setup.notVerifiedWhy.isEmpty() ? QCoreApplication::translate("Doctor", "no display to open a test window on") : setup.notVerifiedWhy;
        co_return QList<DiagnosticResult>{
            {DiagnosticResult::Level::warn, paste, QCoreApplication::translate("Doctor", "%1 Not tried: %2.").arg(setup.path, why),
             QCoreApplication::translate("Doctor", "dictate into a text field once to see it work")},
            clipboardPath};
    }

    // One worker serves both reads and keeps the GUI thread free meanwhile. Its destructor waits
    // for a job that is still running.
    SerialExecutor reader;
    // The jobs share the clipboard, so a read that outlasts the check touches nothing freed.
    QCoro::Task<std::optional<PasteboardSnapshot>> reading = reader.run(std::bind(readClipboard, setup.clipboard));
    // Must be read before the paste, which may change the clipboard. No value means it could not
    // be read, and the comparison at the end is then left out.
    std::optional<PasteboardSnapshot> before = co_await reading;

    // A small window of our own as the target.
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(QCoreApplication::translate("Doctor", "Scrivo: checking the paste"));
    auto *layout = new QVBoxLayout(window.get());
    layout->addWidget(new QLabel(QCoreApplication::translate("Doctor", "Scrivo is checking that it can paste here. This window closes by itself.")));
    // Belongs to the window once it is in the layout. The QPointer turns null when the window is
    // deleted, and the conditions below test it for that.
    QPointer<QLineEdit> field = new QLineEdit;
    layout->addWidget(field);
    window->resize(420, 90);
    window->show();
    window->raise();
    window->activateWindow();
    field->setFocus();
    // A plain pointer for the lambda; the window is kept until both waits are over.
    QWidget *shown = window.get();
    QCoro::Task<bool> focusing = waitUntil([shown, field] { return shown->isActiveWindow() && field && field->hasFocus(); },
                                           setup.focusWait);
    const bool focused = co_await focusing;
    QList<DiagnosticResult> results;
    // insertAtCursor() is given no target, so without the focus the marker could end up in another
    // program. Returning also closes the window, as the coroutine owns it.
    if (!focused) {
        results << DiagnosticResult{DiagnosticResult::Level::warn, paste,
                                    QCoreApplication::translate("Doctor", "%1 Not tried: the test window did not get the keyboard focus.").arg(setup.path),
                                    QCoreApplication::translate("Doctor", "dictate into a text field once to see it work")};
        results << clipboardPath;
        co_return results;
    }

    // Eight hex digits padded with zeros: 0x1a2b gives "scrivo-check-00001a2b". A random marker
    // keeps other text from being taken for this paste.
    const QString marker = QStringLiteral("scrivo-check-%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    // Holds the message if the insertion throws. It shortens the wait, picks the wording and
    // decides how a changed clipboard is reported.
    std::optional<QString> refused;
    try {
        QCoro::Task<void> inserting = setup.injector->insertAtCursor(marker);
        co_await inserting;
    } catch (const std::exception &e) {
        refused = QString::fromUtf8(e.what());
    }
    // The insertion may return before the text is in the field, so the field is watched for up to
    // arrivalWait. After a refusal it is looked at just once. contains() allows for other text
    // around the marker.
    QCoro::Task<bool> arriving = waitUntil([field, marker] { return field && field->text().contains(marker); },
                                           refused ? std::chrono::milliseconds(0) : setup.arrivalWait);
    const bool arrived = co_await arriving;
    // The window is no longer needed, so it closes before the clipboard is read a second time.
    window.reset();

    // The marker in the field decides: if it arrived, the result is ok even when the insertion
    // threw.
    if (arrived)
        results << DiagnosticResult{DiagnosticResult::Level::ok, paste,
                                    QCoreApplication::translate("Doctor", "%1 A test paste into a window of Scrivo's own arrived.").arg(setup.path), QString()};
    else
        results << DiagnosticResult{DiagnosticResult::Level::fail, paste,
                                    refused ? QCoreApplication::translate("Doctor", "%1 The test paste was refused: %2").arg(setup.path, *refused)
                                            : QCoreApplication::translate("Doctor", "%1 A test paste into a window of Scrivo's own did not arrive.").arg(setup.path),
                                    QCoreApplication::translate("Doctor", "dictated text stays on the clipboard: paste it with Control+V. See the table of "
                                       "desktops in Scrivo's README for what this desktop needs")};

    if (before) {
        // The same job as the first read, so both snapshots are taken in the same way.
        QCoro::Task<std::optional<PasteboardSnapshot>> rereading = reader.run(std::bind(readClipboard, setup.clipboard));
        const std::optional<PasteboardSnapshot> after = co_await rereading;
        // Counts the types that were there before the paste; 0 chooses the wording for an empty
        // clipboard.
        const int formats = int(before->items.isEmpty() ? 0 : before->items.first().types.size());
        // A second read that fails counts as a difference. After a refused paste a difference
        // gives no warning, and the general clipboard finding is used instead.
        if (after && sameContents(*before, *after))
            results << DiagnosticResult{DiagnosticResult::Level::ok, clipboard,
                                        formats == 0 ? QCoreApplication::translate("Doctor", "empty before the test paste, and empty again after it")
                                                     : QCoreApplication::translate("Doctor", "what was on it (%n formats) came "
                                                                                             "back after the test paste",
                                                                                   nullptr, formats),
                                        QString()};
        else if (!refused)
            results << DiagnosticResult{DiagnosticResult::Level::warn, clipboard,
                                        QCoreApplication::translate("Doctor", "the clipboard differs after the test paste"),
                                        QCoreApplication::translate("Doctor", "if you copied something just now, run the check again; otherwise your "
                                           "clipboard is not put back after a dictation")};
        else
            results << clipboardPath;
    } else {
        // Without a first snapshot there is nothing to compare with, so only the way the clipboard
        // is reached is reported.
        results << clipboardPath;
    }
    co_return results;
}

} // namespace scrivo
