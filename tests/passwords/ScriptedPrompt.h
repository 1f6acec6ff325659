#pragma once

#include "MasterPasswordPrompt.h"

#include <QList>
#include <QQueue>
#include <QTest>

// A master password prompt for tests: answers come from a script, so no dialog ever opens.
// A prompt that finds the script empty gets the fallback answer when one was given; otherwise
// it fails the running test, as the scripted desktop does.
class ScriptedPrompt : public passwords::MasterPasswordPrompt
{
public:
    struct Call
    {
        bool choosing = false; // askNew rather than askExisting
        bool changing = false; // askChange
        QString file;
        int attempt = 0;
        bool previousWrong = false;
    };

    explicit ScriptedPrompt(std::optional<QString> fallback = std::nullopt)
        : m_fallback(std::move(fallback))
    {
    }

    // The answer to the next prompt; nothing stands for Cancel.
    void queue(std::optional<QString> answer) { m_answers.enqueue(std::move(answer)); }
    // The answer to the next Change Master Password: the current and the new password.
    void queueChange(const QString& current, const QString& chosen)
    {
        m_changes.enqueue(std::pair{current, chosen});
    }
    void queueChangeCancel() { m_changes.enqueue(std::nullopt); }
    bool allAnswered() const { return m_answers.isEmpty() && m_changes.isEmpty(); }

    QList<Call> calls;

    std::optional<passwords::SecureBytes> askExisting(QWidget*, const QString& file, int attempt,
                                                      bool previousWrong) override
    {
        calls.append({false, false, file, attempt, previousWrong});
        return next();
    }

    std::optional<passwords::SecureBytes> askNew(QWidget*, const QString& file) override
    {
        calls.append({true, false, file, 0, false});
        // A new master password the program rates weak is asked for again; the fallback would
        // be given for ever. A cancel ends it, and the test is told why.
        if (m_answers.isEmpty() && m_fallback && ++m_fallbackNew > 3) {
            QTest::qFail("the fallback master password was asked for again and again: the "
                         "program rates it weak",
                         __FILE__, __LINE__);
            return std::nullopt;
        }
        return next();
    }

    std::optional<Change> askChange(QWidget*, const QString& file, int attempt,
                                    bool previousWrong) override
    {
        calls.append({false, true, file, attempt, previousWrong});
        if (m_changes.isEmpty()) {
            QTest::qFail("unexpected Change Master Password window", __FILE__, __LINE__);
            return std::nullopt;
        }
        const auto answer = m_changes.dequeue();
        if (!answer) {
            return std::nullopt;
        }
        Change change{passwords::SecureBytes::fromUtf8(answer->first),
                      passwords::SecureBytes::fromUtf8(answer->second)};
        return change;
    }

private:
    std::optional<passwords::SecureBytes> next()
    {
        std::optional<QString> answer;
        if (!m_answers.isEmpty()) {
            answer = m_answers.dequeue();
        } else if (m_fallback) {
            answer = m_fallback;
        } else {
            QTest::qFail("unexpected master password prompt", __FILE__, __LINE__);
        }
        if (!answer) {
            return std::nullopt;
        }
        return passwords::SecureBytes::fromUtf8(*answer);
    }

    std::optional<QString> m_fallback;
    int m_fallbackNew = 0;
    QQueue<std::optional<QString>> m_answers;
    QQueue<std::optional<std::pair<QString, QString>>> m_changes;
};
