/*
 * Carries a transcript through cleanup, replacements, paste and record as separate coroutines that
 * the caller puts in order. Waits go through m_tasks, which ends them with OwnerGone once the
 * delivery is gone; the cleanup itself runs outside it and shares just a CleanupRace with its
 * waiter. quit() sets a flag, cancels the token that paste() hands on and wakes that waiter. A
 * failed paste ends as a status message, not as an exception.
 */
#include "dictation/DictationDelivery.h"

#include "base/Logging.h"
#include "dictation/DictationMessages.h"

#include <utility>

namespace scrivo {

DictationDelivery::DictationDelivery(DeliveryServices services, QObject *parent)
    : QObject(parent), m_services(std::move(services))
{
}

// Static, and given the race by shared pointer, so that a cleanup that ends late writes into
// memory it co-owns even when the waiter or the delivery is gone.
QCoro::Task<void> DictationDelivery::runCleanupInto(std::shared_ptr<CleanupRace> race, QCoro::Task<PostProcessingOutcome> cleaning)
{
    race->outcome = co_await cleaning; // kept for nobody when the waiter stopped waiting
    race->done.notify();
}

QCoro::Task<std::optional<PostProcessingOutcome>> DictationDelivery::cleanUp(QString raw, QString glossary, PostProcessingSettings settings)
{
    auto race = std::make_shared<CleanupRace>();
    m_cleanupRace = race;
    QCoro::Task<PostProcessingOutcome> cleaning = m_services.runPostProcessing(std::move(raw), std::move(glossary), std::move(settings));
    runCleanupInto(race, std::move(cleaning));
    // The outcome is looked at before the first wait, since a cleanup that ends at once has
    // notified already; a wake-up without an outcome comes from quit().
    while (!race->outcome && !m_quitting) {
        QCoro::Task<void> cleaned = m_tasks(race->done);
        co_await cleaned;
    }
    m_cleanupRace.reset();
    std::optional<PostProcessingOutcome> outcome = race->outcome;
    co_return outcome;
}

QCoro::Task<void> DictationDelivery::keepPending(DictationRecord entry)
{
    if (!m_services.keepPending || entry.incognito)
        co_return;
    QCoro::Task<void> keeping = m_tasks(m_services.keepPending(std::move(entry)));
    co_await keeping;
}

QCoro::Task<DictationRecord> DictationDelivery::paste(DictationRecord entry, QString text, Vocabulary vocabulary,
                                                      PasteOptions options, std::optional<QString> note)
{
    // The user's replacements, after cleanup, before the paste.
    const QString finalText = vocabulary.applyReplacements(text);
    // Without a replacement the field stays as it came in, so an entry that was not cleaned up
    // keeps its raw text alone.
    if (finalText != text)
        entry.cleanedText = finalText;
    m_lastFinalText = finalText; // also when the paste fails: that is when it is wanted again
    QCoro::Task<bool> pasting = m_tasks(pasteText(finalText, m_quitCancel.token(), options, entry.incognito, note));
    const bool pasted = co_await pasting;
    if (pasted)
        m_lastNote = note;
    co_return entry;
}

QCoro::Task<bool> DictationDelivery::pasteText(QString text, CancellationToken cancel, PasteOptions options, bool incognito,
                                               std::optional<QString> note)
{
    std::exception_ptr failure;
    try {
        QCoro::Task<void> pasting = m_tasks(m_services.textInjector->insertAtCursor(text, std::move(cancel), options));
        co_await pasting;
    } catch (const TaskScope::OwnerGone &) {
        // The delivery is gone: emitting a message below would touch a destroyed object.
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        emit statusMessage(note, StatusKind::problem);
        co_return true;
    }
    const QString message = DictationMessages::pasteFailed(failure, incognito);
    qCWarning(lcInsertion).noquote() << message;
    emit statusMessage(message, StatusKind::problem);
    co_return false;
}

QCoro::Task<void> DictationDelivery::record(DictationRecord entry)
{
    if (!m_services.record)
        co_return;
    QCoro::Task<void> recording = m_tasks(m_services.record(std::move(entry)));
    co_await recording;
}

QCoro::Task<QString> DictationDelivery::keepUnpasted(DictationRecord entry)
{
    // Read before the entry is moved into record().
    const bool incognito = entry.incognito;
    QCoro::Task<void> saving = m_tasks(record(std::move(entry)));
    // The message says where the text is, so the save comes first.
    co_await saving;
    const QString message = DictationMessages::quitBeforePaste(incognito);
    qCWarning(lcDictation).noquote() << message;
    emit statusMessage(message, StatusKind::problem);
    co_return message;
}

QCoro::Task<void> DictationDelivery::pasteAgain(bool busy, bool spaceAfterWhenUnknown)
{
    if (!m_lastFinalText) {
        emit statusMessage(DictationMessages::nothingToPasteAgain(), StatusKind::problem);
        co_return;
    }
    if (busy || m_pastingAgain) {
        emit statusMessage(DictationMessages::busyForPasteAgain(), StatusKind::problem);
        co_return;
    }
    // Set before the wait, so that a second request meanwhile is refused; pasteText() turns paste
    // failures into false, so the flag is cleared after those too.
    m_pastingAgain = true;
    // A copy, since a dictation pasted during the wait replaces the member.
    const QString text = *m_lastFinalText;
    PasteOptions options; // no key after it: the field may be another one
    options.spaceAfterWhenUnknown = spaceAfterWhenUnknown;
    // What was said of it still holds.
    QCoro::Task<bool> pasting = m_tasks(pasteText(text, {}, options, false, m_lastNote));
    const bool pasted = co_await pasting;
    m_pastingAgain = false;
    if (pasted)
        qCDebug(lcDictation) << "pasted the last dictation again," << text.size() << "characters";
}

void DictationDelivery::quit()
{
    // Set before the notify: the woken waiter reads the flag and would go back to waiting without
    // it.
    m_quitting = true;
    m_quitCancel.cancel();
    if (m_cleanupRace)
        m_cleanupRace->done.notify();
}

} // namespace scrivo
