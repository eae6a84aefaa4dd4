/*
 * Maps a fade's running value to darkness or alpha, and keeps the title, detail and tooltip of a
 * tool.
 */
#include "Edit/PreviewFades.h"

#include <algorithm>
#include <cmath>

CFullScreenFade::Step CFullScreenFade::OnValue(double value) {
    value = std::clamp(value, 0.0, 255.0);
    if (m_darken) m_step.darkness = 255 - value;
    else m_step.alpha = int(std::trunc(value));
    // Zero ends the fade only after RequestClose, so an opening fade may start at 0. A value of
    // 200 gives darkness 55 or alpha 200.
    m_step.ends = m_closing && value <= 0;
    return m_step;
}

bool CFullScreenFade::RequestClose(bool autoRepeat) {
    if (autoRepeat || m_closing) return false;
    m_closing = true;
    return true;
}

bool CToolInfoText::Set(const void* icon, const std::wstring& title, const std::wstring& detail) {
    if (icon == m_icon && title == m_title) return false;
    m_icon = icon;
    m_title = title;
    m_detail = detail;
    m_tooltip = detail;
    return true;
}

void CToolInfoText::SetTitleFits(bool fits) { m_tooltip = fits ? m_detail : m_title + L"\n" + m_detail; }
