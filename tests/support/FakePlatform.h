#pragma once

#include "insertion/FocusProbe.h"
#include "insertion/PasteAccess.h"

#include <QString>

#include <atomic>
#include <mutex>

namespace scrivo::test {

// A paste path that is there or not as the test says, and counts the asks.
class FakePasteAccess : public PasteAccess {
public:
    explicit FakePasteAccess(bool isThere = true, QString description = QStringLiteral("Pastes in the test."))
        : available(isThere), text(std::move(description))
    {
    }
    bool isAvailable() override
    {
        ++asked;
        return available;
    }
    QString description() const override { return text; }
    QString howToEnable() const override { return QStringLiteral("Enable the test's paste path."); }

    std::atomic<bool> available;
    QString text;
    std::atomic<int> asked{0};
};

// Answers the focused application the test names, from any thread.
class FakeFocusProbe : public FocusProbe {
public:
    explicit FakeFocusProbe(QString id = {}) : m_id(std::move(id)) {}
    QString focusedApplicationId() override
    {
        std::lock_guard lock(m_mutex);
        ++asked;
        return m_id;
    }
    void setFocused(const QString &id)
    {
        std::lock_guard lock(m_mutex);
        m_id = id;
    }
    std::atomic<int> asked{0};

private:
    std::mutex m_mutex;
    QString m_id;
};

} // namespace scrivo::test
