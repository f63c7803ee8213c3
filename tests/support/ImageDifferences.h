#pragma once

#include <QImage>
#include <string>

namespace vy::test {

// Empty when the two pictures are the same pixel for pixel; otherwise how
// many pixels differ and where the first one is.
inline std::string ImageDifferences(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return "sizes differ";
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    QPoint first;
    for (int row = 0; row < x.height(); ++row)
        for (int column = 0; column < x.width(); ++column)
            if (x.pixel(column, row) != y.pixel(column, row) && count++ == 0)
                first = QPoint(column, row);
    if (count == 0)
        return {};
    return std::to_string(count) + " pixels differ, the first at " + std::to_string(first.x()) + ","
        + std::to_string(first.y());
}

} // namespace vy::test
