#pragma once
// Whole wheel notches from the deltas a wheel reports.
//
// A notch is 120. A high-resolution wheel or a touchpad reports parts of a
// notch (15, 60, ...): they add up, each whole 120 in either direction makes
// one step, and what is left waits for the next delta. A delta against the
// direction of what is left first drops it, as the platform's own controls
// do, so that turning back acts as soon as a notch has been turned back.

#include <cstdint>

class WheelSteps {
public:
    static constexpr int32_t kNotch = 120;

    // Adds a delta (positive away from the user) and returns the whole
    // notches it completes, with the delta's sign; 0 while less than a notch
    // has added up.
    int32_t Add(int32_t delta);
    // What is left of a notch, -119 to 119, with the sign of the last delta.
    int32_t Remainder() const { return m_remainder; }
    // Forgets what is left.
    void Reset() { m_remainder = 0; }

private:
    int32_t m_remainder = 0;
};
