// Where a show's items come from: the situations of the user's items with the choices each
// offers and remembers, and the building of the slide items from the chosen entries (folders
// expanded, files and pages taken, header and footer expanded per file). No window here: the
// settings dialog and the callers that run a show without it share this.
#pragma once

#include <sys/types.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Data/DirRefTable.h"
#include "SlideShow/SlideFiles.h"
#include "SlideShow/SlideShowOptions.h"
#include "Win/WinTypes.h"

class CSlideShow;

// Every handle of `from` after those of `to`.
void AppendEntries(CDirRefTable& to, const CDirRefTable& from);

// One row of the situation table: the value that remembers the choice and its default, the
// value that suppresses the question, the choices offered in list order and the situation text.
struct SlideShowSituation {
    const wchar_t* choiceValue;  // null: situation 4, which remembers nothing
    int defaultChoice;
    std::vector<int> choices;
    UINT text;
};
inline constexpr int kViewerSituation = 4, kViewerChoice = 7, kBasketChoice = 8;
inline constexpr UINT kNoFilesSituationText = 1447, kFoldersSituationText = 1449;
// Situations 0 to 4; null for any other number.
const SlideShowSituation* FindSlideShowSituation(int situation);

// One row of the choice table: which entries are taken and how.
struct SlideShowSourceChoice {
    int choice;
    UINT label, explanation;
    enum class Extra { none, browsed, basket } extra;
    bool expandFolders, withSubfolders, files;
};
// Choices 0 to 8; null for any other number (the box's -1 among them).
const SlideShowSourceChoice* FindSlideShowSourceChoice(int choice);
// The situation's choices, with choice 8 after them when the basket offers it.
std::vector<int> OfferedSourceChoices(int situation, bool basketChoice);

// The three-letter type codes that are always one item, whatever the page count says.
bool IsSinglePageTypeCode(int32_t code);

// Counts the selection as the source page's situation text shows it.
struct SlideShowSelectionKind {
    int situation = 0, folders = 0, files = 0;
};
// Folders count once; a video counts when its name is a video's; an image counts once when it
// is a PNG, JPEG or BMP, else by its pages. From the viewer the situation is always 4.
SlideShowSelectionKind ClassifySlideShowSelection(const CDirRefTable& items, bool fromViewer);
// The page count of an image item: the item's, the catalog's, else the file's; 1 when none can
// tell.
int SlideShowPageCount(CDirEntry& item);

// The remembered choice and "don't ask" of situations 0 to 3; situation 4 gives choice 7 and
// leaves `dontAsk` as it is.
void LoadSlideShowSourceChoice(const CSlideShowOptions& options, int situation, int& choice, int& dontAsk);
void StoreSlideShowSourceChoice(CSlideShowOptions& options, int situation, int choice, int dontAsk);

// The box's entry of the remembered choice: the first label that begins with the choice's label,
// letter case ignored (as a combo box selects by text). A choice the situation does not offer
// (a remembered basket choice while the basket holds one item) would select nothing and leave the
// box's -1, which later plays the selection's files only and is stored: the situation's default
// entry is taken instead.
int SelectSourceEntry(const std::vector<std::wstring>& labels, const std::wstring& rememberedLabel,
                      const std::vector<int>& choices, int situationDefault);

// What every item of one build carries: the background, the chosen transition names and the
// header and footer texts with their styles (texts empty when switched off).
struct SlideItemStyle {
    COLORREF background = 0;
    std::vector<std::wstring> transitions;
    std::wstring header, footer;
    int useHeaderBG = 0, headerAlign = 0, useFooterBG = 0, footerAlign = 0;
    COLORREF headerBGColor = 0, headerFontColor = 0, footerBGColor = 0, footerFontColor = 0;
    LOGFONTW headerFont{}, footerFont{};
};
SlideItemStyle SlideItemStyleFrom(const CSlideShowOptions& options);

// Builds the slide items of one show into the engine. The engine owns each item it takes.
class CSlideItemBuilder {
public:
    // A header or footer template expanded for one file item.
    using Expander = std::function<std::wstring(const std::wstring& text, const DirEntryRefCountPtr& item)>;
    // The direct entries of a folder; false when the listing fails.
    using Lister = std::function<bool(const DirEntryRefCountPtr& folder, CDirRefTable& out)>;
    // Sub-folders deeper than this end the walk as a failed listing does.
    static constexpr int kMaxFolderDepth = 64;

    CSlideItemBuilder(CSlideShow& engine, SlideItemStyle style, Expander expand, bool useDirect3D);
    // Tests list made folders through their own lister; the default is the browse manager's.
    void SetLister(Lister lister) { m_list = std::move(lister); }

    // The entries of `choice` (the selection, then the browsed items for 0 and 1 or the basket
    // for 8) each as the choice takes it. A failed listing or entry ends the build; what was
    // added stays.
    void BuildItemList(int choice, const CDirRefTable& selection, const CDirRefTable& browsed,
                       const CDirRefTable& basket);
    // One listed entry: a folder is entered only with sub-folders; below the top level a link to
    // a folder is never followed, a folder met again is skipped, and the depth is held to 64.
    BOOL AddEntry(const DirEntryRefCountPtr& item, BOOL withSubfolders);
    // The items of one file: one, or one per page of an image that is no PNG, JPEG or BMP.
    // Nothing for a file inside an originals folder.
    void AddFileItem(const DirEntryRefCountPtr& item, const std::wstring& path, const std::wstring& secondPath,
                     BOOL isImage);

private:
    BOOL AddEntryAt(const DirEntryRefCountPtr& item, bool withSubfolders, int depth);
    // A video or image file item as AddEntry takes it.
    void AddMediaFile(const DirEntryRefCountPtr& item);
    bool InOriginalsFolder(const std::wstring& path);
    bool KeepsOriginal(const std::wstring& path);

    CSlideShow& m_engine;
    SlideItemStyle m_style;
    Expander m_expand;
    bool m_useDirect3D;
    Lister m_list;
    std::vector<UINT> m_transitionIndexes;
    bool m_haveIndexes = false;
    std::set<std::pair<dev_t, ino_t>> m_visited;
    // The last folder asked about, since a folder's files follow one another.
    std::wstring m_lastFolder;
    bool m_lastFolderIsOriginals = false;
    std::wstring m_lastOriginals;
    bool m_lastOriginalsExist = false;
};
