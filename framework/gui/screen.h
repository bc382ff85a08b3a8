#pragma once
// The screens' work areas (the desktop less task bars and docks), behind a
// small service so that placing pop-ups can be tested on any screen layout.

#include <cstdint>

#include "framework/core/geometry.h"

class IScreens {
public:
    virtual ~IScreens() = default;
    // The work area of the screen that holds the point (the nearest screen's
    // when none does), in screen coordinates; empty when there is no screen.
    virtual rg_JuXingLei WorkAreaAt(int32_t x, int32_t y) = 0;
};

// The screens of the running application.
class QtScreens : public IScreens {
public:
    rg_JuXingLei WorkAreaAt(int32_t x, int32_t y) override;
};

namespace services {
IScreens& Screens();
// nullptr installs the real implementation again; returns the previous one.
IScreens* SetScreens(IScreens* screens);
}  // namespace services

inline rg_JuXingLei ScreenWorkAreaAt(int32_t x, int32_t y) { return services::Screens().WorkAreaAt(x, y); }
