/*
 * Gives the work area of the screen under a point, or of the nearest screen when the point lies on
 * none, and sends callers through a service that falls back to the real screens when no other is
 * installed.
 */
#include "framework/gui/screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <cstdlib>
#include <limits>

rg_JuXingLei QtScreens::WorkAreaAt(int32_t x, int32_t y) {
    if (!qGuiApp) return rg_JuXingLei();
    const QPoint point(x, y);
    QScreen* screen = QGuiApplication::screenAt(point);
    if (!screen) {
        // Nearest by the distance of the point to each screen's rectangle.
        long long best = std::numeric_limits<long long>::max();
        for (QScreen* candidate : QGuiApplication::screens()) {
            const QRect r = candidate->geometry();
            // dx is zero when x falls within the rectangle's columns; x = 2000 against a screen
            // spanning 0..1919 gives 81. Squared distances need no square root, and long long
            // keeps the squares from overflowing.
            const long long dx = x < r.left() ? r.left() - x : x > r.right() ? x - r.right() : 0;
            const long long dy = y < r.top() ? r.top() - y : y > r.bottom() ? y - r.bottom() : 0;
            if (dx * dx + dy * dy < best) {
                best = dx * dx + dy * dy;
                screen = candidate;
            }
        }
    }
    if (!screen) return rg_JuXingLei();
    const QRect area = screen->availableGeometry();
    // Edges become one past the last pixel: left 0, width 1920 gives right 1920, where
    // QRect::right() would give 1919.
    return rg_JuXingLei(area.left(), area.top(), area.left() + area.width(), area.top() + area.height());
}

namespace services {

namespace {
QtScreens& RealScreens() {
    static QtScreens screens;
    return screens;
}
IScreens* g_screens = nullptr;
}  // namespace

IScreens& Screens() { return g_screens ? *g_screens : RealScreens(); }

IScreens* SetScreens(IScreens* screens) {
    IScreens* previous = g_screens;
    g_screens = screens;
    return previous;
}

}  // namespace services
