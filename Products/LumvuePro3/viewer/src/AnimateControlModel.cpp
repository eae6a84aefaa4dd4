/*
 * Keeps the percentage and caption of a progress display and builds its text from them. Both
 * setters return true only on a real change, so a caller can skip needless repaints.
 */
#include "Viewer/AnimateControlModel.h"

#include <algorithm>
#include <cmath>

bool AnimateControlModel::SetPercent(double done, double total) {
    // A total of 0 (or a value that is no number) would make the cast undefined: 0 % then.
    double ratio = total > 0 ? done / total * 100.0 : 0.0;
    // An infinite done or total can still give NaN or infinity here, and clamp would let a NaN
    // through to the cast.
    if (!std::isfinite(ratio)) ratio = 0.0;
    // The cast truncates: 2 of 3 gives 66, and 100 appears only once done reaches total.
    const int percent = int(std::clamp(ratio, 0.0, 100.0));
    if (percent == m_percent) return false;
    m_percent = percent;
    m_textWidth = -1;
    return true;
}

bool AnimateControlModel::SetCaption(const std::wstring& caption) {
    if (caption == m_caption) return false;
    m_caption = caption;
    m_textWidth = -1;
    return true;
}

std::wstring AnimateControlModel::DisplayText() const {
    const std::wstring percent = std::to_wstring(m_percent) + L"%";
    return m_caption.empty() ? percent : m_caption + L"  " + percent;
}

int AnimateControlModel::PreferredWidth(const std::function<int(const std::wstring&)>& measure) {
    // Measured once and then kept; a negative value means not measured yet. The caption is not
    // counted, and without a measure function the icon size alone is kept.
    if (m_preferredWidth < 0) m_preferredWidth = (measure ? measure(L"100%") : 0) + kIconSize;
    return m_preferredWidth;
}
