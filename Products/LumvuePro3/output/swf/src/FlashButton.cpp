/*
 * Draws a slide show's control buttons and places them along the movie's bottom edge. A button's
 * AddToMovie hands its style and actions to AddButton, which adds a circle, four icon shapes from
 * that button's DrawIcon, and the button tag that uses them. Shapes are added to the movie ahead
 * of the tags that name their ids. Sizes are worked out in pixels and cut to whole twips, 20 to
 * the pixel.
 */
#include "Swf/FlashButton.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "Swf/FlashMovie.h"
#include "Swf/FlashShapes.h"

namespace {

// One outline; each edge starts where the last one ended. The factors of every path here add up to
// zero, so it closes on its start, give or take rounding. The list does not own its pairs, so an
// IconPath must not outlive the call it is written in.
struct IconPath {
    int32_t startX, startY;  // twips
    std::initializer_list<std::pair<double, double>> edges;  // each as factors of the radius
};

// A start point in whole pixels (previous, next, pause) or in whole twips (stop, play).
int32_t PixelStart(double pixels) { return FlashTrunc(pixels) * 20; }
// For 12.34 this gives 246, where PixelStart gives 240.
int32_t TwipStart(double pixels) { return FlashTrunc(pixels * 20); }

uint16_t DrawIconShape(FlashMovie* movie, SwfRgba color, double radius, std::initializer_list<IconPath> paths) {
    const int32_t side = FlashTrunc(2 * radius * 20);
    auto tag = std::make_unique<SwfDefineShape>(movie->NewCharacterId(), SwfRect{0, side, 0, side}, true);
    // The caller's alpha is dropped: the shape is opaque, and fading is left to the button's
    // records.
    color.alpha = 255;
    tag->shape.fills.push_back(SwfFillStyle::Solid(color));
    for (const IconPath& path : paths) {
        tag->shape.Add(SwfStyleChange::MoveTo(path.startX, path.startY, 1, 0));
        for (const auto& [fx, fy] : path.edges) tag->shape.Edge(FlashTrunc(fx * radius * 20), FlashTrunc(fy * radius * 20));
    }
    // Taken first, since the move below leaves `tag` empty.
    const uint16_t id = tag->Id();
    movie->AddObject(std::move(tag));
    return id;
}

// The previous and pause icons' bars: 0.17 r wide, 1.414212 r high, centred on y = r.
constexpr std::pair<double, double> kBarUp{0, -0.707106}, kBarDown{0, 1.414212};

}  // namespace

// A tenth of the movie's shorter side: 48 pixels for 640 by 480.
double FlashButton::Size(const FlashMovie& movie) {
    return std::min(0.1 * movie.GetWidth(), 0.1 * movie.GetHeight());
}

// Left and top shift the ellipse but not the bounds, which start at 0 in both directions.
uint16_t FlashButton::DrawBackground(SwfRgba color, int left, int top, int right, int bottom, FlashMovie* movie) {
    const double w = (right - left) * 20.0, h = (bottom - top) * 20.0;
    auto tag = std::make_unique<SwfDefineShape>(movie->NewCharacterId(),
                                                SwfRect{0, FlashTrunc(right * 20.0), 0, FlashTrunc(bottom * 20.0)}, true);
    color.alpha = 255;
    tag->shape.fills.push_back(SwfFillStyle::Solid(color));
    tag->shape.lines.push_back(SwfLineStyle{20, SwfRgba{0, 0, 0, 255}});
    // 0.8535 is 0.5 + 0.5 * cos 45°, as a share of the width and height.
    tag->shape.Add(SwfStyleChange::MoveTo(FlashTrunc(left * 20.0 + 0.8535 * w), FlashTrunc(top * 20.0 + 0.8535 * h), 1, 1));
    // The inscribed ellipse from its lower right 45° point, as eight quadratic curves.
    static constexpr double kCurves[8][4] = {
        {-0.1465, 0.1465, -0.207, 0}, {-0.207, 0, -0.1465, -0.1465}, {-0.1465, -0.1465, 0, -0.207},
        {0, -0.207, 0.1465, -0.1465}, {0.1465, -0.1465, 0.207, 0},   {0.207, 0, 0.1465, 0.1465},
        {0.1465, 0.1465, 0, 0.207},   {0, 0.207, -0.1465, 0.1465}};
    // Each row is a control point from the current point, then an end point from that control. The
    // first goes from (0.8535, 0.8535) to (0.5, 1), the bottom of the ellipse.
    for (const auto& c : kCurves)
        tag->shape.Curve(FlashTrunc(c[0] * w), FlashTrunc(c[1] * h), FlashTrunc(c[2] * w), FlashTrunc(c[3] * h));
    const uint16_t id = tag->Id();
    movie->AddObject(std::move(tag));
    return id;
}

// Without a movie nothing is added. The size `m` keeps its fraction for the placement and the
// icons; only the circle's side is cut to whole pixels.
void FlashButton::AddButton(FlashMovie* movie, const Style& style, SwfActionList actions) {
    if (!movie) return;
    const double m = Size(*movie), r = 0.5 * m;
    const int side = FlashTrunc(m);
    const SwfMatrix placement = SwfMatrix::Translate(FlashTrunc((movie->GetWidth() - style.leftEdgeInSizes * m) * 20),
                                                     FlashTrunc((movie->GetHeight() - m) * 20));

    const uint16_t circle = DrawBackground(SwfRgba{255, 255, 255, 255}, 0, 0, side, side, movie);
    auto place = FlashPlace(style.circleDepth, circle);
    place->ratio = 0;
    movie->AddObject(std::move(place));
    // A move names its target by depth alone, so the circle must already be placed there. This
    // step gives it its position and its transparency.
    auto move = FlashMove(style.circleDepth, placement);
    move->ratio = 0;
    move->colorTransform = FlashAlpha(84);
    movie->AddObject(std::move(move));

    // One icon shape per state.
    uint16_t icons[4];
    for (uint16_t& icon : icons) icon = DrawIcon(style.iconColor, r, movie);
    auto button = std::make_unique<SwfDefineButton2>(movie->NewCharacterId());
    // The icon is faint until the pointer is over it. The hit test shape is not drawn; it marks
    // the area that reacts to the mouse.
    button->records = {{SwfButtonRecord::kUp, icons[0], 1, SwfMatrix::Identity(), FlashAlpha(63)},
                       {SwfButtonRecord::kOver, icons[1], 1, SwfMatrix::Identity(), SwfColorTransform::Empty()},
                       {SwfButtonRecord::kDown, icons[2], 1, SwfMatrix::Identity(), SwfColorTransform::Empty()},
                       {SwfButtonRecord::kHitTest, icons[3], 1, SwfMatrix::Identity(), SwfColorTransform::Empty()}};
    button->condition = SwfDefineButton2::kOverDownToOverUp;
    button->actions = std::move(actions);
    const uint16_t id = button->Id();
    movie->AddObject(std::move(button));

    // The button is placed as a second object, with the circle's own placement so that the two
    // line up.
    auto shown = FlashPlace(style.buttonDepth, id);
    shown->matrix = placement;
    if (style.ratioOnPlacement) shown->ratio = 0;
    movie->AddObject(std::move(shown));
}

void FlashPrevButton::AddToMovie(FlashMovie* movie) {
    // The target is read at the click: the frame held in the variable "prev" is looked up then,
    // and false makes the movie stop there. The 2 puts the left edge two button sizes from the
    // right side: 640 - 2 * 48 = 544 pixels.
    AddButton(movie, {2, {0, 0, 255, 255}, 301, 302, true},
              {SwfAction::PushString("prev"), SwfAction::GetVariable(), SwfAction::GotoFrame2(false)});
}

uint16_t FlashPrevButton::DrawIcon(SwfRgba color, double r, FlashMovie* movie) {
    return DrawIconShape(movie, color, r,
                         {{PixelStart(r - 0.33 * r), PixelStart(r),
                           {kBarUp, {-0.17, 0}, kBarDown, {0.17, 0}, kBarUp, {0.707106, -0.707106}, {0, 1.414212},
                            {-0.707106, -0.707106}}}});
}

void FlashNextButton::AddToMovie(FlashMovie* movie) {
    AddButton(movie, {1, {0, 0, 255, 255}, 305, 306, false},
              {SwfAction::PushString("next"), SwfAction::GetVariable(), SwfAction::GotoFrame2(false)});
}

// The previous icon turned half round: the bar grows to the right from 1.33 r, and the triangle
// points right, to that same start point.
uint16_t FlashNextButton::DrawIcon(SwfRgba color, double r, FlashMovie* movie) {
    return DrawIconShape(movie, color, r,
                         {{PixelStart(r + 0.33 * r), PixelStart(r),
                           {kBarUp, {0.17, 0}, kBarDown, {-0.17, 0}, kBarUp, {-0.707106, 0.707106}, {0, -1.414212},
                            {0.707106, 0.707106}}}});
}

void FlashStopButton::AddToMovie(FlashMovie* movie) {
    // GotoFrame counts from 0, so 1 is the movie's second frame.
    AddButton(movie, {3, {255, 0, 0, 255}, 309, 310, false}, {SwfAction::Stop(), SwfAction::GotoFrame(1)});
}

// A square round the centre, drawn from its lower right corner: it spans 0.533 r to 1.467 r both
// ways.
uint16_t FlashStopButton::DrawIcon(SwfRgba color, double r, FlashMovie* movie) {
    return DrawIconShape(movie, color, r,
                         {{TwipStart(1.466689 * r), TwipStart(1.466689 * r),
                           {{0, -0.933337}, {-0.933337, 0}, {0, 0.933337}, {0.933337, 0}}}});
}

void FlashPlayButton::AddToMovie(FlashMovie* movie) {
    AddButton(movie, {5, {0, 255, 0, 255}, 311, 312, false}, {SwfAction::Play()});
}

// An equilateral triangle of side r, drawn from its tip on the right.
uint16_t FlashPlayButton::DrawIcon(SwfRgba color, double r, FlashMovie* movie) {
    return DrawIconShape(movie, color, r,
                         {{TwipStart(1.5 * r), TwipStart(r), {{-0.866025, 0.5}, {0, -1}, {0.866025, 0.5}}}});
}

void FlashPauseButton::AddToMovie(FlashMovie* movie) {
    AddButton(movie, {4, {255, 255, 0, 255}, 315, 316, true}, {SwfAction::Stop()});
}

// Two bars that grow outward from 0.92 r and 1.08 r to 0.75 r and 1.25 r, leaving a gap of 0.16 r.
uint16_t FlashPauseButton::DrawIcon(SwfRgba color, double r, FlashMovie* movie) {
    return DrawIconShape(movie, color, r,
                         {{PixelStart(r - 0.08 * r), PixelStart(r), {kBarUp, {-0.17, 0}, kBarDown, {0.17, 0}, kBarUp}},
                          {PixelStart(0.08 * r + r), PixelStart(r), {kBarUp, {0.17, 0}, kBarDown, {-0.17, 0}, kBarUp}}});
}
