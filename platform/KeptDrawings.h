#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <cstdint>
#include <vector>

class QPainter;

// Keeps the pixels a few drawings left behind, so that a drawing made again over the same pixels
// is copied back instead of being drawn again. A drawing is the same when its key (everything
// the drawing reads: its text, state, palette, font, style) and every pixel of its place before
// it are the same, so the copy is what drawing it again would give, pixel for pixel. Drawings
// the keeper cannot see whole (a painter that is clipped inside the place, scaled or not on an
// image in memory) and large places are drawn as usual and not kept.
class KeptDrawings
{
public:
    explicit KeptDrawings(int capacity = 16) : m_capacity(capacity) {}

    // Draws into rect (in the painter's coordinates) through draw(), or copies what an earlier
    // draw() with the same key left over the same pixels. draw() must leave the painter's state
    // as it found it and change no pixel outside rect.
    template <typename Draw>
    void draw(QPainter& painter, const QRect& rect, const QByteArray& key, Draw&& draw)
    {
        const Place place = placeOf(painter, rect);
        if (!place.image || copyKept(place, key)) {
            if (!place.image) {
                draw();
            }
            return;
        }
        std::vector<uchar> before = read(place);
        draw();
        keep(place, key, std::move(before));
    }

    // How many drawings were copied rather than drawn.
    int copies() const { return m_copies; }
    void clear() { m_kept.clear(); }

private:
    struct Place
    {
        QImage* image = nullptr;
        QRect pixels;
    };
    struct Kept
    {
        QByteArray key;
        QSize size;
        QImage::Format format = QImage::Format_Invalid;
        std::vector<uchar> before;
        std::vector<uchar> after;
        std::uint64_t used = 0;
    };

    static constexpr int MaxPixels = 128 * 128;

    static Place placeOf(QPainter& painter, const QRect& rect);
    static std::vector<uchar> read(const Place& place);
    static bool samePixels(const Place& place, const std::vector<uchar>& pixels);
    bool copyKept(const Place& place, const QByteArray& key);
    void keep(const Place& place, const QByteArray& key, std::vector<uchar> before);

    int m_capacity;
    std::vector<Kept> m_kept;
    std::uint64_t m_clock = 0;
    int m_copies = 0;
};
