#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>

namespace passwords {

// Runs a handler once the program has had no input (keys, pointer, wheel, touch) for a while,
// and again after each further while without input. It waits while a modal window or a menu
// is open: the code that opened it goes on once it closes and must find things as it left them.
class IdleTimer : public QObject
{
    Q_OBJECT

public:
    IdleTimer(std::chrono::milliseconds after, std::function<void()> onIdle,
              QObject* parent = nullptr);
    ~IdleTimer() override;

    std::chrono::milliseconds interval() const { return m_after; }
    // How long until the handler runs unless there is input first.
    std::chrono::milliseconds remaining() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void elapsed();

    std::chrono::milliseconds m_after;
    std::function<void()> m_onIdle;
    QTimer m_timer;
};

} // namespace passwords
