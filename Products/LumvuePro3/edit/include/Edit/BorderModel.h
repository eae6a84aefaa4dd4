// What the border page keeps and computes without a window: its values after a reset, the four
// margins moved together by the overall slider or one by one by the margin popup, the angle
// control's readings, which controls each mode shows, the border engine's record, the "CBorder"
// settings text, and the edge and texture picture lists.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "ImageLib/EffectParams.h"
#include "Win/WinTypes.h"

// The border modes: the picture laid on plainly, with a drop shadow, or bevelled.
inline constexpr int kBorderPlain = 0, kBorderShadow = 1, kBorderBevel = 2;

// The page's values as its reset leaves them. Margins are percent; the controls offer 0..100
// but the stored margins may leave that range when the overall slider moves them all.
struct BorderValues {
    int edgeBlur = 0;
    int overallMargin = 15;
    int marginReference = 15;  // the overall slider's value when the four margins last followed it
    int marginTop = 15, marginBottom = 15, marginLeft = 15, marginRight = 15;
    int shadowOpacity = 75, shadowBlur = 45;
    int bevelSize = 25, bevelStrength = 50;
    COLORREF background = RGB(255, 255, 255);
    int textureBackground = 0;  // 1: the background is the texture picture
    int edgePicture = 0;        // 1: the outline comes from the edge picture
    int shadowAngle = 405;      // degrees, not reduced modulo 360
    double shadowDistance = 0.3;
    int bevelAngle = 225;
    double bevelDistance = 0.0;
    int mode = kBorderPlain;
    int colouredBevel = 1;
    int textureIndex = 0, edgeIndex = 0;  // selected list entries; -1: none
    bool operator==(const BorderValues&) const = default;
};

// The overall slider at `slider`: every margin moves by its change since the reference.
void MoveOverallMargin(BorderValues& values, int slider);
// The margin popup's slider `id` (1 top, 2 bottom, 3 left, 4 right) at `value`; other ids change
// nothing.
void SetPopupMargin(BorderValues& values, int id, int value);
// Where a margin popup slider starts for a stored margin.
int PopupMarginStart(int margin);

// The angle control turned to `degrees` (counter-clockwise, as the control reports it): the
// current mode's angle becomes 360 - w, w = degrees - 180 brought into 0..360. Mode 0 keeps both.
void TurnBorderAngle(BorderValues& values, int degrees);
void SetBorderDistance(BorderValues& values, double distance);
// The current mode's angle and distance (the drop shadow's in mode 0).
int BorderAngle(const BorderValues& values);
double BorderDistance(const BorderValues& values);

// The mode the two check boxes choose: the shadow box wins.
int BorderModeOf(bool shadowChecked, bool bevelChecked);
// What each mode shows.
struct BorderModeControls {
    bool shadowSliders = false;  // opacity and blur
    bool bevelSliders = false;   // size, strength and the coloured-bevel box
    bool edgeBlur = true;
    bool angle = false;          // the effect frame, the angle frame and the control
    UINT effectCaption = 0;      // the effect frame's caption
};
BorderModeControls BorderModeControlsOf(int mode);

// Bevel strength as the preview at zoom numerator / denominator shows it: round(s x 2.5 x n / d).
int ScaledBevelStrength(int strength, int numerator, int denominator);
// The engine's record for a render at zoom numerator / denominator of a picture whose full size
// is `reference`. The picture flags are set only with a picture to use: a background or an edge
// whose picture is missing renders as if none were chosen.
CBorderParams BuildBorderParams(const BorderValues& values, int numerator, int denominator, SIZE reference,
                                const CDIBPtr& texture, const std::wstring& texturePath, const CDIBPtr& edge,
                                const std::wstring& edgePath);

// The "CBorder" command list; "Angle" and "DropShadowDistance" only in modes 1 and 2.
std::wstring WriteBorderSettings(const BorderValues& values);
// Sliders, radio pairs, mode, indexes and the coloured bevel read a missing value as 0 (sliders
// then at their minimum); missing margins, colour, angle and distance keep theirs. Values are held
// to their controls' ranges; the loaded overall margin becomes the reference. False, and nothing
// changed, for a text that is no command list.
bool ReadBorderSettings(const std::wstring& text, BorderValues& values);

// A file the lists take: its name ends in .bmp, .jpg, .gif, .tif, .emf or .png, in any case.
bool IsBorderPictureFile(const std::filesystem::path& path);
// The pictures of `folders` in turn (a missing folder adds nothing), each folder's by name, so
// that the indexes settings texts store keep naming the same pictures.
std::vector<std::wstring> ListBorderPictures(const std::vector<std::filesystem::path>& folders);
// The folders of one kind ("edges" or "textures"): the suite's own beside the program (the build
// tree's "borders" beside the program, else the installation's share/lumvue/borders), then the
// user's under `dataHome`.
std::vector<std::filesystem::path> BorderPictureFolders(const std::filesystem::path& programFolder,
                                                        const std::filesystem::path& dataHome, const char* kind);

// The previous and next buttons of a list of `count` entries with `selection` chosen (-1: none).
inline bool CanSelectPrevious(int selection) { return selection > 0; }
inline bool CanSelectNext(int count, int selection) { return count > 0 && selection + 1 < count; }
// The entry the button selects; the same when there is none.
int StepBorderSelection(int count, int selection, int step);
