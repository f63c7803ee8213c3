#include "app/AppIcon.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

// Resources compiled into a static library are registered only when asked.
static void InitAppResources()
{
    Q_INIT_RESOURCE(app);
}

namespace vy {

QIcon AppIcon::Icon()
{
    static const QIcon icon = [] {
        InitAppResources();
        QIcon result;
        QSvgRenderer renderer(QStringLiteral(":/app/voyent.svg"));
        if (!renderer.isValid())
            return result;
        // Drawn at the sizes window managers and task bars ask for.
        for (const int size : { 16, 24, 32, 48, 64, 128, 256 }) {
            QPixmap pixmap(size, size);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            renderer.render(&painter);
            painter.end();
            result.addPixmap(pixmap);
        }
        return result;
    }();
    return icon;
}

} // namespace vy
