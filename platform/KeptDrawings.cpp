#include "KeptDrawings.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <cstring>

KeptDrawings::Place KeptDrawings::placeOf(QPainter& painter, const QRect& rect)
{
    QPaintEngine* engine = painter.paintEngine();
    if (rect.isEmpty() || !engine || engine->type() != QPaintEngine::Raster) {
        return {};
    }
    QPaintDevice* device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image) {
        return {};
    }
    auto* image = static_cast<QImage*>(device);
    // Whole pixels only: a scaled or rotated drawing does not land on the same pixels twice.
    const QTransform transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxTranslate ||
        transform.dx() != std::round(transform.dx()) ||
        transform.dy() != std::round(transform.dy()) || image->depth() % 8 != 0 ||
        painter.opacity() != 1.0 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver) {
        return {};
    }
    const QRect pixels = rect.translated(int(transform.dx()), int(transform.dy()));
    // Small places only, so that what is kept stays small: a box, an entry, a scroll bar.
    if (!image->rect().contains(pixels) || pixels.width() * pixels.height() > MaxPixels) {
        return {};
    }
    // Every pixel of the place must be drawn, or the pixels kept after would hold some that
    // the drawing never touched.
    const QRegion system = engine->systemClip();
    if (!system.isEmpty() && !(QRegion(pixels) - system).isEmpty()) {
        return {};
    }
    if (painter.hasClipping() && !(QRegion(rect) - painter.clipRegion()).isEmpty()) {
        return {};
    }
    return {image, pixels};
}

void KeptDrawings::read(const Place& place, std::vector<uchar>& pixels)
{
    const int rowBytes = place.pixels.width() * place.image->depth() / 8;
    const int offset = place.pixels.left() * place.image->depth() / 8;
    pixels.resize(std::size_t(rowBytes) * std::size_t(place.pixels.height()));
    const QImage& image = *place.image;
    for (int y = 0; y < place.pixels.height(); ++y) {
        std::memcpy(pixels.data() + std::size_t(y) * rowBytes,
                    image.constScanLine(place.pixels.top() + y) + offset, rowBytes);
    }
}

bool KeptDrawings::samePixels(const Place& place, const std::vector<uchar>& pixels)
{
    const int rowBytes = place.pixels.width() * place.image->depth() / 8;
    const int offset = place.pixels.left() * place.image->depth() / 8;
    const QImage& image = *place.image;
    for (int y = 0; y < place.pixels.height(); ++y) {
        if (std::memcmp(pixels.data() + std::size_t(y) * rowBytes,
                        image.constScanLine(place.pixels.top() + y) + offset, rowBytes) != 0) {
            return false;
        }
    }
    return true;
}

bool KeptDrawings::copyKept(const Place& place, const QByteArray& key)
{
    const QImage::Format format = place.image->format();
    for (Kept& kept : m_kept) {
        if (kept.size != place.pixels.size() || kept.format != format || kept.key != key ||
            !samePixels(place, kept.before)) {
            continue;
        }
        const int rowBytes = place.pixels.width() * place.image->depth() / 8;
        const int offset = place.pixels.left() * place.image->depth() / 8;
        for (int y = 0; y < place.pixels.height(); ++y) {
            // The buffer the painter draws into, never a detached copy of it.
            std::memcpy(const_cast<uchar*>(place.image->constScanLine(place.pixels.top() + y)) +
                            offset,
                        kept.after.data() + std::size_t(y) * rowBytes, rowBytes);
        }
        kept.used = ++m_clock;
        ++m_copies;
        return true;
    }
    return false;
}

void KeptDrawings::keep(const Place& place, const QByteArray& key)
{
    Kept* kept = nullptr;
    if (int(m_kept.size()) < m_capacity) {
        kept = &m_kept.emplace_back();
    } else {
        // The one used longest ago makes room, its buffers taken over.
        kept = &*std::min_element(m_kept.begin(), m_kept.end(),
                                  [](const Kept& a, const Kept& b) { return a.used < b.used; });
    }
    kept->key = key;
    kept->size = place.pixels.size();
    kept->format = place.image->format();
    std::swap(kept->before, m_before);
    read(place, kept->after);
    kept->used = ++m_clock;
}
