/*
 * Looks up an icon by name in the desktop theme first and then among the SVG files compiled into
 * the program, returning a null icon if neither has it. Compiled-in files are drawn by an icon
 * engine that replaces their black with a palette colour. It reads the palette at drawing time and
 * caches the pixmaps by colour, so existing icons follow a palette change.
 */
#include "ui/ThemedIcon.h"

#include "ui/TrayIcons.h"

#include <QFile>
#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QPixmapCache>
#include <QSvgRenderer>

namespace scrivo {

namespace {

QString fallbackPath(const QString &name) { return QStringLiteral(":/icons/fallback/%1.svg").arg(name); }

// Draws a one-colour SVG (black in the file) in the application palette's
// text colour for the icon's mode, at any size.
class PaletteSvgEngine : public QIconEngine {
public:
    explicit PaletteSvgEngine(QString path) : m_path(std::move(path)) {}

    // QIcon copies its engine through this when a shared icon is modified; the path is all the
    // state there is.
    QIconEngine *clone() const override { return new PaletteSvgEngine(m_path); }
    QString key() const override { return QStringLiteral("scrivo-palette-svg"); }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        // Renders in device pixels: a 16 x 16 rectangle at a ratio of 2 gets a 32 x 32 pixmap,
        // drawn back into 16 x 16.
        painter->drawPixmap(rect, pixmap(rect.size() * painter->device()->devicePixelRatioF(), mode, state));
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override
    {
        const QPalette palette = QGuiApplication::palette();
        const QColor colour = mode == QIcon::Disabled ? palette.color(QPalette::Disabled, QPalette::WindowText)
                              : mode == QIcon::Selected ? palette.color(QPalette::HighlightedText)
                                                        : palette.color(QPalette::WindowText);
        // Path, size and colour decide the picture, so all are in the key; modes that share a
        // colour share the entry.
        const QString cacheKey = QStringLiteral("%1|%2x%3|%4").arg(m_path).arg(size.width()).arg(size.height()).arg(colour.name());
        QPixmap out;
        if (QPixmapCache::find(cacheKey, &out))
            return out;
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QByteArray svg = file.readAll();
        // A plain text replacement: only black written as #000000 in the file takes the palette
        // colour.
        svg.replace("#000000", colour.name().toLatin1());
        QSvgRenderer renderer(svg);
        out = QPixmap(size);
        out.fill(Qt::transparent);
        QPainter painter(&out);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
        // Painting has to end before the pixmap is copied into the cache.
        painter.end();
        QPixmapCache::insert(cacheKey, out);
        return out;
    }

    // A vector image can be drawn at the size asked for, so there is no nearest size to choose.
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override { return size; }

private:
    QString m_path;
};

} // namespace

bool hasFallbackIcon(const QString &name)
{
    TrayIcons::application(); // registers the compiled-in icons
    return QFile::exists(fallbackPath(name));
}

QIcon themedIcon(const QString &name)
{
    if (QIcon::hasThemeIcon(name))
        return QIcon::fromTheme(name);
    if (!hasFallbackIcon(name))
        return {};
    // QIcon takes ownership of the engine.
    return QIcon(new PaletteSvgEngine(fallbackPath(name)));
}

} // namespace scrivo
