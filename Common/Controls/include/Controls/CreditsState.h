// The credits window's run apart from its window: three texts that fade at the centre, then the
// names in random order, each with one of seven motions, in the band between two strips. The
// window (ControlsUI/AboutBox.h) ticks it every 15 ms, measures texts for it and paints what it
// says.
#pragma once

#include "Win/CrtRandom.h"
#include "Win/WinTypes.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

inline constexpr int kCreditsStrip = 50;  // height of the top and bottom strips

struct CreditsTexts {
    std::wstring names;                        // separated by ","
    std::optional<std::wstring> texts[3];      // the first, second and third text; none skipped
    int sizes[5] = {20, 40, 40, 40, 20};       // points: title, texts 1-3, names
};

class CCreditsState {
public:
    // The text's size in the font of `points`.
    using Measure = std::function<SIZE(const std::wstring& text, int points)>;

    // Seeds as the window takes them: the time, then the tick count for the shuffle.
    CCreditsState(const CreditsTexts& texts, SIZE client, Measure measure, uint32_t timeSeed, uint32_t tickSeed);

    // One tick; true when the window should repaint.
    bool Tick();

    const std::vector<std::wstring>& Names() const { return m_names; }
    int Phase() const { return m_phase; }
    int Stage() const { return m_stage; }
    int Motion() const { return m_kind; }
    int Alpha() const { return m_alpha; }
    int Points() const { return m_points; }
    const std::wstring& Text() const { return m_text; }
    bool HasText() const { return m_hasText; }
    // The text's rectangle, centred on its point.
    RECT TextRect() const;
    // The band between the strips, where text may be drawn.
    RECT Band() const;
    // The part of the text's rectangle that is drawn.
    RECT DrawnRect() const;

private:
    void NextPhase();
    void Start(int kind, const std::wstring& text, int points);
    bool Run();  // one motion step; true when the motion ended

    CreditsTexts m_texts;
    SIZE m_client;
    Measure m_measure;
    win::CrtRandomState m_random;
    std::vector<std::wstring> m_names;
    std::wstring m_text;
    bool m_hasText = false;
    SIZE m_size{};
    int m_points = 0;
    int m_alpha = 0, m_x = 0, m_y = 0;
    int m_phase = 0, m_stage = 0, m_kind = 0, m_hold = 0;
    size_t m_next = 0;
    int m_speed = 0;
    int m_ticks = 0;
    double m_u = 0, m_s0 = 0, m_speedD = 0;
    bool m_redraw = false;
};

// The colour of gradient row j of a band of `rows` rows, from `top` (row 0) to `bottom`.
COLORREF CreditsGradientRow(int j, int rows, COLORREF top, COLORREF bottom);
// Blends text drawn into a copy: every byte of `a` moves towards `b` by alpha / 256.
void BlendTextBytes(uint8_t* a, const uint8_t* b, size_t count, int alpha);

// The version line "%d.%d (<word> %d)" of a module's product version put into `format` (its
// "%s"), at most 80 characters. `module` is a handle from dlopen, null for the program.
std::wstring VersionItemText(void* module, const std::wstring& format, const wchar_t* word);
// The whole product version "%d.%d.%d.%.4d" (3.0.1234.0056) put into `format` the same way.
std::wstring VersionText(void* module, const std::wstring& format);
