#pragma once

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <cstdint>
#include <type_traits>
#include <vector>

class QPainter;

// A drawing's key is made of the values the drawing reads, appended one after another.
namespace drawingkey {

template <typename T> void add(QByteArray& key, const T& value)
{
    static_assert(std::is_trivially_copyable_v<T>);
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

inline void add(QByteArray& key, const QString& text)
{
    add(key, text.size());
    key.append(reinterpret_cast<const char*>(text.utf16()),
               text.size() * qsizetype(sizeof(char16_t)));
}

// A font's part of a key, made again only when the font changes: a font's key takes longer to
// make than a drawing takes to copy.
class FontKey
{
public:
    const QByteArray& of(const QFont& font)
    {
        if (m_key.isEmpty() || !(font == m_font)) {
            m_font = font;
            m_key = font.key().toUtf8();
        }
        return m_key;
    }

private:
    QFont m_font;
    QByteArray m_key;
};

} // namespace drawingkey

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
        // A drawing made inside another one (a style drawing its parts) is not kept apart.
        const Place place = m_drawing ? Place{} : placeOf(painter, rect);
        if (!place.image) {
            draw();
            return;
        }
        if (copyKept(place, key)) {
            return;
        }
        read(place, m_before);
        m_drawing = true;
        draw();
        m_drawing = false;
        keep(place, key);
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
    static void read(const Place& place, std::vector<uchar>& pixels);
    static bool samePixels(const Place& place, const std::vector<uchar>& pixels);
    bool copyKept(const Place& place, const QByteArray& key);
    // Keeps what the place holds now, drawn over the pixels read into m_before.
    void keep(const Place& place, const QByteArray& key);

    int m_capacity;
    std::vector<Kept> m_kept;
    // The pixels under the drawing being made; its buffer goes round the kept drawings.
    std::vector<uchar> m_before;
    bool m_drawing = false;
    std::uint64_t m_clock = 0;
    int m_copies = 0;
};
