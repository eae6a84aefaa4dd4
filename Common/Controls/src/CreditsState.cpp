/*
 * Advances an animated credits display one Tick at a time. Tick takes m_phase through up to three
 * fixed texts and then cycles through the shuffled names without end. When m_stage is 0 it calls
 * Start to place the next item, then Run to move it one step, and it returns whether a redraw is
 * needed. Separate functions compute gradient rows, blend text bytes and fill version texts.
 */
#include "Controls/CreditsState.h"

#include "Foundation/FileVersion.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

CCreditsState::CCreditsState(const CreditsTexts& texts, SIZE client, Measure measure, uint32_t timeSeed,
                             uint32_t tickSeed)
    : m_texts(texts), m_client(client), m_measure(std::move(measure)), m_random(timeSeed) {
    size_t start = 0;
    // The loop ends only at the break after the last piece, and empty pieces are kept: "a,b,"
    // gives three names, the last one empty.
    while (!m_texts.names.empty()) {
        size_t end = m_texts.names.find(L',', start);
        m_names.push_back(m_texts.names.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
        if (end == std::wstring::npos) break;
        start = end + 1;
    }
    // The swap position is taken modulo count - 1: there is nothing to shuffle below two names.
    m_random.Seed(tickSeed);
    if (m_names.size() >= 2) {
        m_random.Next();
        const int span = int(m_names.size()) - 1;
        // The partner is a position from 1 to span, never 0. With two names span is 1, so they
        // always change places: i = 0 swaps them and i = 1 swaps the second with itself.
        for (size_t i = 0; i < m_names.size(); ++i)
            std::swap(m_names[i], m_names[size_t(1 + (m_random.Next() & 0xFFFF) % span)]);
    }
}

// m_x and m_y are the centre of the text, which lets kind 5 grow in place.
RECT CCreditsState::TextRect() const {
    int left = m_x - m_size.cx / 2, top = m_y - m_size.cy / 2;
    return {left, top, left + m_size.cx, top + m_size.cy};
}

RECT CCreditsState::Band() const { return {0, kCreditsStrip, m_client.cx, m_client.cy - kCreditsStrip}; }

RECT CCreditsState::DrawnRect() const {
    RECT t = TextRect(), b = Band();
    RECT r{std::max(t.left, b.left), std::max(t.top, b.top), std::min(t.right, b.right), std::min(t.bottom, b.bottom)};
    if (r.right <= r.left || r.bottom <= r.top) return {};
    return r;
}

// Phase 4 is the last one and stays. Stage 0 makes Tick call Start before the next Run.
void CCreditsState::NextPhase() {
    if (m_phase < 4) ++m_phase;
    m_stage = 0;
}

void CCreditsState::Start(int kind, const std::wstring& text, int points) {
    const int W = m_client.cx, H = m_client.cy;
    m_kind = kind;
    m_text = text;
    m_hasText = true;
    m_points = kind == 5 ? 1 : points;
    m_size = m_measure(m_text, m_points);
    const int w = m_size.cx, h = m_size.cy;
    m_stage = 1;
    m_hold = 0;
    m_ticks = 0;
    m_alpha = 255;
    m_x = W / 2;
    m_y = H / 2;
    switch (kind) {
        case 1: m_alpha = 0; break;
        case 2: m_y = h / 2 + H - 47; break;
        case 3: m_x = -(w / 2); break;
        case 4:
            m_x = -(w / 2);
            m_speed = m_random.Next() % 5 - 10;
            break;
        case 6:
            m_x = -(w / 2);
            m_y = h / 2 + kCreditsStrip;
            m_s0 = 0;
            break;
        case 7:
            m_x = -(w / 2);
            // The entry loses 0.3 of speed per tick, so it can cover about m_u * m_u / 0.6 pixels.
            // The root yields the exact distance to the centre, and the extra 0.2 carries the text
            // past it so that Run reaches stage 2. With w = 100 and W = 300 the distance is 200,
            // m_u is about 11.15 and the reach about 207.
            m_u = std::sqrt((w / 2 + W / 2) * 0.6) + 0.2;
            break;
        default: break;
    }
}

// Moves the item by one tick and returns true once it has finished. Ticks that only hold it still
// clear m_redraw to save drawing.
bool CCreditsState::Run() {
    const int W = m_client.cx, H = m_client.cy;
    const int w = m_size.cx, h = m_size.cy;
    const int c = W / 2;
    m_redraw = true;
    switch (m_kind) {
        case 1:
            // Alpha takes 51 ticks to reach 255, holds for 100 and takes 51 to return to 0.
            if (m_stage == 1) {
                m_alpha += 5;
                if (m_alpha > 250) m_alpha = 255, m_stage = 2;
            } else if (m_stage == 2) {
                m_redraw = false;
                if (++m_hold >= 100) m_stage = 3;
            } else {
                m_alpha -= 5;
                if (m_alpha <= 0) {
                    m_alpha = 0;
                    return true;
                }
            }
            return false;
        case 2:
            m_y -= 3;
            return m_y < kCreditsStrip - h / 2;
        case 3:
            m_x += 3;
            return m_x > W + w / 2;
        case 4:
            if (m_y < h / 2 + kCreditsStrip || m_y > H - h / 2 - kCreditsStrip) m_speed = -m_speed;
            m_x += 3;
            m_y += m_speed;
            return m_x > W + w / 2;
        case 5:
            if (m_stage == 1) {
                if (m_points >= m_texts.sizes[4]) {
                    m_stage = 2;
                } else {
                    m_size = m_measure(m_text, ++m_points);
                }
                return false;
            }
            m_redraw = false;
            return ++m_hold >= 100;
        case 6: {
            // Speed grows by 0.3 per tick from m_s0. At the lower limit it is reversed and the
            // count restarts: after hitting at 9 the text leaves at -9 and needs 30 ticks to stop
            // rising.
            m_speedD = 0.3 * m_ticks + m_s0;
            m_y += int(m_speedD);
            m_x += 3;
            ++m_ticks;
            if (m_y > H - h / 2 - kCreditsStrip) {
                m_ticks = 0;
                m_s0 = -m_speedD;
            }
            return m_x > W + w / 2;
        }
        case 7:
            if (m_stage == 1) {
                ++m_ticks;
                m_x = int(-(w / 2) + m_u * m_ticks - 0.15 * m_ticks * m_ticks);
                if (m_x >= c) m_x = c, m_stage = 2;
                return false;
            }
            if (m_stage == 2) {
                m_redraw = false;
                if (++m_hold >= 100) m_stage = 3, m_ticks = 0;
                return false;
            }
            ++m_ticks;
            m_x = int(c + 0.15 * m_ticks * m_ticks);
            return m_x > W + w / 2;
        default: return true;
    }
}

bool CCreditsState::Tick() {
    m_redraw = false;
    if (m_phase == 0) {
        NextPhase();
        return false;
    }
    // An absent text is skipped within the same tick, so it causes no pause. Text phase - 1 goes
    // with size phase.
    while (m_phase >= 1 && m_phase <= 3) {
        const auto& text = m_texts.texts[m_phase - 1];
        if (!text) {
            NextPhase();
            continue;
        }
        if (m_stage == 0) Start(1, *text, m_texts.sizes[m_phase]);
        if (Run()) NextPhase();
        return m_redraw;
    }
    if (m_names.empty()) return false;  // nothing to show: the band stays empty
    if (m_stage == 0) {
        // Scales a draw to kinds 1 to 7: 0 gives 1, and 32767 gives 1 + 229369 / 32768 = 7.
        int kind = 1 + m_random.Next() * 7 / 32768;
        const std::wstring& name = m_names[m_next];
        m_next = (m_next + 1) % m_names.size();
        Start(kind, name, m_texts.sizes[4]);
    }
    if (Run()) m_stage = 0;
    return m_redraw;
}

// Since j stays below rows, the last row stops just short of bottom. From 100 to 200, row 1 of 4
// gives 125.
COLORREF CreditsGradientRow(int j, int rows, COLORREF top, COLORREF bottom) {
    double t = rows > 0 ? double(j) / rows : 0;
    auto mix = [t](int a, int b) { return BYTE(int((1 - t) * a + t * b)); };
    return RGB(mix(GetRValue(top), GetRValue(bottom)), mix(GetGValue(top), GetGValue(bottom)),
               mix(GetBValue(top), GetBValue(bottom)));
}

// The weight is alpha / 256, so 255 is not quite full: 0 toward 255 gives 65025 >> 8 = 254.
void BlendTextBytes(uint8_t* a, const uint8_t* b, size_t count, int alpha) {
    for (size_t i = 0; i < count; ++i) a[i] = uint8_t(a[i] + ((int(b[i]) - int(a[i])) * alpha >> 8));
}

namespace {

struct ProductVersion {
    WORD major = 0, minor = 0, build = 0, revision = 0;
};

ProductVersion ReadProductVersion(void* module) {
    CFileVersionInfo info(module);
    ProductVersion v;
    info.GetProductVersion(&v.major, &v.minor, &v.build, &v.revision);
    return v;
}

// A dialog item's template text is a format with one "%s"; item texts hold at most 80
// characters, the format as read and the result.
std::wstring FillVersionFormat(const std::wstring& format, const std::wstring& version) {
    std::wstring text = format.substr(0, 80);
    if (size_t at = text.find(L"%s"); at != std::wstring::npos) text.replace(at, 2, version);
    return text.substr(0, 80);
}

}  // namespace

std::wstring VersionItemText(void* module, const std::wstring& format, const wchar_t* word) {
    const ProductVersion v = ReadProductVersion(module);
    return FillVersionFormat(format, std::to_wstring(v.major) + L"." + std::to_wstring(v.minor) + L" (" +
                                         (word ? word : L"") + L" " + std::to_wstring(v.build) + L")");
}

std::wstring VersionText(void* module, const std::wstring& format) {
    const ProductVersion v = ReadProductVersion(module);
    wchar_t version[64];
    // The revision is padded to four digits: 1, 2, 3, 4 prints as 1.2.3.0004.
    std::swprintf(version, 64, L"%d.%d.%d.%.4d", v.major, v.minor, v.build, v.revision);
    return FillVersionFormat(format, version);
}
