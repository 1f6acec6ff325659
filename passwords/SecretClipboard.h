#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>

namespace passwords {

// Puts a user name or a password on the clipboard for a short while. The copy carries the hint
// that clipboard managers read to keep a secret out of their history, and it is cleared when
// its time is up, when the program ends, or on demand (the passwords are locked), but only
// while the clipboard still holds it: what the user copied since stays.
class SecretClipboard : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // The MIME entry that marks a copy as secret, and its value.
    static inline const QString HintFormat = QStringLiteral("x-kde-passwordManagerHint");
    static inline const QByteArray HintValue = QByteArrayLiteral("secret");

    // clearAfter is how long a copy stays; clock tells the time, so that a test can move it.
    explicit SecretClipboard(std::chrono::milliseconds clearAfter = std::chrono::seconds(10),
                             Clock clock = std::chrono::steady_clock::now,
                             QObject* parent = nullptr);
    ~SecretClipboard() override;

    std::chrono::milliseconds clearAfter() const { return m_clearAfter; }
    void copy(const QString& text);
    // Whether the clipboard holds the last copy still.
    bool holdsCopy() const;
    // Clears the clipboard when it holds the copy and the copy's time is up; otherwise waits
    // for the rest of that time. The timer runs this.
    void clearIfDue();
    // Clears the clipboard now when it holds the copy.
    void clearNow();

signals:
    // The copy was taken off the clipboard (not raised when something else had replaced it).
    void cleared();

private:
    QByteArray fingerprint(const QString& text) const;

    std::chrono::milliseconds m_clearAfter;
    Clock m_clock;
    QTimer m_timer;
    std::chrono::steady_clock::time_point m_deadline;
    // A keyed hash of the copy, never the copy itself: a password is not kept here while it
    // waits on the clipboard. Empty when nothing is waiting.
    QByteArray m_key;
    QByteArray m_copied;
};

} // namespace passwords
