#include "IdleTimer.h"

#include <QApplication>
#include <QEvent>

namespace passwords {

IdleTimer::IdleTimer(std::chrono::milliseconds after, std::function<void()> onIdle, QObject* parent)
    : QObject(parent), m_after(after), m_onIdle(std::move(onIdle))
{
    m_timer.setSingleShot(true);
    // A coarse timer may round a long wait to whole seconds, which would blur what remaining()
    // tells.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &IdleTimer::elapsed);
    qApp->installEventFilter(this);
    m_timer.start(m_after);
}

IdleTimer::~IdleTimer()
{
    if (qApp) {
        qApp->removeEventFilter(this);
    }
}

std::chrono::milliseconds IdleTimer::remaining() const
{
    return m_timer.remainingTimeAsDuration();
}

bool IdleTimer::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        m_timer.start(m_after);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void IdleTimer::elapsed()
{
    if (!QApplication::activeModalWidget() && !QApplication::activePopupWidget() && m_onIdle) {
        m_onIdle();
    }
    m_timer.start(m_after);
}

} // namespace passwords
