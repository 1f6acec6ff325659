#pragma once

#include "KeptDrawings.h"

#include <QProxyStyle>

// The program's style: another style's drawing, with the frames of one-line boxes, the scroll
// bars and the tool buttons it drew kept, so that one drawn again in the same state over the same
// pixels is copied rather than drawn. A name box whose text changes draws its whole frame again;
// a scroll bar or an arrow button goes back to the look it had after most clicks. The extension
// button of a menu bar gets an icon drawn here instead of the other style's picture file.
class KeepingStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // Takes over the style.
    explicit KeepingStyle(QStyle* style);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget = nullptr) const override;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

    // The application's style kept by one of these; nothing changes if the application's style
    // cannot be made again by name.
    static void useForApplication();

private:
    mutable KeptDrawings m_kept{32};
    // The key of the font last asked for, which takes long to make.
    mutable drawingkey::FontKey m_fontKey;
};
