// A window laid over the group dialog that shows the pictures of a border list as a grid of
// 73 x 73 thumbnails with their names. Every entry the user selects reaches the owner at once, so
// that the preview follows: CControlEvent 1109 (edges) or 1110 (textures) with the full path in
// Text(). The first button, Enter and a double click close it keeping the choice; the second button
// and Escape send the path that was current when it opened and close it. The thumbnails are decoded
// on a worker thread and appear one by one while the list is already usable.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <wx/frame.h>
#include <wx/weakref.h>

#include "ImageLib/DIB.h"

class wxButton;
class CThumbnailGrid;

class CThumbnailPopupWnd : public wxFrame {
public:
    static constexpr int kEdgeChosen = 1109, kTextureChosen = 1110;
    static constexpr int kListId = 5299, kAcceptId = 5300, kCancelId = 5301;
    static constexpr unsigned kAcceptText = 26110, kCancelText = 26112;
    static constexpr int kTile = 73, kCellWidth = 76, kCellHeight = 96;  // cells as Edit/ThumbnailGrid.h places them
    enum Kind { kTextures = 0, kEdges = 1 };
    // A picture decoded to a size at 24 bits; empty when it cannot be opened or decoded. Called on
    // the loader thread.
    using Decoder = std::function<CDIBPtr(const std::wstring& path, int width, int height)>;

    // Over `over` (screen), owned by `owner`, which hears the choices.
    CThumbnailPopupWnd(wxWindow* owner, const wxRect& over, Decoder decoder);
    ~CThumbnailPopupWnd() override;

    // The path Cancel gives back.
    void SetInitialName(const std::wstring& path) { m_initial = path; }
    // Lists the pictures (full paths, in the owner's order), selects the initial one and starts
    // decoding their thumbnails.
    void Browse(int kind, std::vector<std::wstring> paths);
    // Closes, keeping the current choice.
    void Accept();
    // Gives the owner back the initial path, then closes.
    void Cancel();

    // The grid of tiles, their names, the selected one (-1: none) and a tile's place in the grid's
    // client coordinates.
    wxWindow* GetGrid() const;
    const std::vector<wxString>& GetNames() const;
    int GetSelection() const;
    wxRect TileRect(int index) const;
    wxButton* GetButton(int id) const;
    const std::vector<std::wstring>& GetPaths() const { return m_paths; }
    // Thumbnails received so far (undecodable pictures keep their white tile and are not counted).
    int GetThumbnailCount() const { return m_thumbnails; }
    bool IsLoading() const { return m_loading; }
    // Whether a running loader has been told to stop after the picture it decodes; safe to ask
    // from the loader's own thread (a decoder).
    bool IsLoaderStopping() const { return !m_run; }

private:
    void Layout0();
    void OnPicked(int index, bool accept);
    void OnKey(wxKeyEvent& event);
    void Tell(const std::wstring& path);
    void AddThumbnail(size_t index, const CDIBPtr& picture);
    void StopLoader();
    void Close0();

    wxWeakRef<wxWindow> m_owner;
    Decoder m_decode;
    CThumbnailGrid* m_grid = nullptr;
    wxButton *m_accept = nullptr, *m_cancel = nullptr;
    std::vector<std::wstring> m_paths;
    std::wstring m_initial;
    int m_kind = kTextures;
    int m_thumbnails = 0;
    bool m_closing = false, m_loading = false;
    // The loader reads m_paths and m_decode, which the window leaves alone while it runs; the run
    // flag is all they share.
    std::atomic<bool> m_run{false};
    std::thread m_loader;
};
