#include "SecretClipboard.h"

#include "SecureBytes.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <sodium.h>

namespace passwords {

SecretClipboard::SecretClipboard(std::chrono::milliseconds clearAfter, Clock clock, QObject* parent)
    : QObject(parent), m_clearAfter(clearAfter), m_clock(std::move(clock))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &SecretClipboard::clearIfDue);
    // The clipboard must be emptied while the program can still reach it: once the application
    // goes, the window system may hand what it holds on to a clipboard manager.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &SecretClipboard::clearNow);
}

SecretClipboard::~SecretClipboard()
{
    clearNow();
}

QByteArray SecretClipboard::fingerprint(const QString& text) const
{
    const SecureBytes utf8 = SecureBytes::fromUtf8(text);
    QByteArray hash(crypto_generichash_BYTES, '\0');
    const unsigned char none = 0;
    crypto_generichash(reinterpret_cast<unsigned char*>(hash.data()), std::size_t(hash.size()),
                       utf8.isEmpty() ? &none : utf8.data(), utf8.size(),
                       reinterpret_cast<const unsigned char*>(m_key.constData()),
                       std::size_t(m_key.size()));
    return hash;
}

void SecretClipboard::copy(const QString& text)
{
    ensureSodium();
    m_key = QByteArray(crypto_generichash_KEYBYTES, '\0');
    randombytes_buf(m_key.data(), std::size_t(m_key.size()));
    m_copied = fingerprint(text);
    auto* data = new QMimeData;
    data->setText(text);
    data->setData(HintFormat, HintValue);
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    m_deadline = m_clock() + m_clearAfter;
    m_timer.start(m_clearAfter);
}

bool SecretClipboard::holdsCopy() const
{
    if (m_copied.isEmpty()) {
        return false;
    }
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (!data || !data->hasText()) {
        return false;
    }
    QString text = data->text();
    const bool same = fingerprint(text) == m_copied;
    sodium_memzero(text.data(), std::size_t(text.size()) * sizeof(QChar));
    return same;
}

void SecretClipboard::clearIfDue()
{
    if (m_copied.isEmpty()) {
        return;
    }
    const auto now = m_clock();
    if (now < m_deadline) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(m_deadline - now);
        m_timer.start(left);
        return;
    }
    clearNow();
}

void SecretClipboard::clearNow()
{
    m_timer.stop();
    const bool held = holdsCopy();
    if (held) {
        QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
    }
    m_copied.clear();
    m_key.clear();
    if (held) {
        emit cleared();
    }
}

} // namespace passwords
