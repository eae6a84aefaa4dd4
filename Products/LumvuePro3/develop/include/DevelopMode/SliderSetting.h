// A setting shown on an integer slider. The slider shows the setting rounded, but the setting
// itself is written back exactly as loaded until the slider's position changes: opening and
// leaving develop mode never rewrites a setting the user did not touch (0.29 stays 0.29, a
// stored value beyond the slider's range stays as stored).
#pragma once

#include <algorithm>
#include <cmath>

class SliderSetting {
public:
    // The position that shows `value` x `scale` (rounded half away from zero, within the range);
    // the value is kept as loaded.
    int Load(double value, double scale, int minimum, int maximum) {
        return Load(value, int(std::clamp(std::lround(value * scale), long(minimum), long(maximum))));
    }
    // The same with a position the caller found by its own scale.
    int Load(double value, int position) {
        m_loaded = value;
        m_position = position;
        m_moved = false;
        return position;
    }
    // The slider's position after any change of it; a position other than the loaded one makes
    // the slider's value the setting from now on.
    void Track(int position) {
        if (position != m_position) m_moved = true;
        m_position = position;
    }
    // A position set for the user (a preset, a pick): the slider's value is the setting.
    void Take(int position) {
        m_position = position;
        m_moved = true;
    }
    bool Moved() const { return m_moved; }
    // The setting to write: as loaded, or `fromPosition` (the caller's value of the position).
    double Written(double fromPosition) const { return m_moved ? fromPosition : m_loaded; }
    double Written(double scale, int position) const { return Written(position / scale); }

private:
    double m_loaded = 0;
    int m_position = 0;
    bool m_moved = true;  // nothing loaded yet: the slider's value holds
};
