/*
 * Loads, saves and resets the burn basket settings and owns a file list group created on first
 * request. Folders left empty in the store are filled in at Load, the temporary one below the data
 * folder and the other from the documents folder. Save writes the basket's values in a batch and
 * afterwards lets the file list save itself. The destructor saves first and then deletes the list,
 * so the list must not be used after its basket is gone.
 */
#include "Options/BurnBasketOptions.h"

#include <filesystem>

#include "OptionsKey.h"
#include "Registry/RegistryStore.h"
#include "Options/AppHooks.h"
#include "Options/SpecialFolders.h"
#include "Shell/Folders.h"
#include "Win/TextCodec.h"

namespace {

std::wstring DocumentsFolder() {
    std::wstring addressBarName, parsingName;
    GetMyDocumentsFolder(addressBarName, parsingName, nullptr);
    // Before the special folders are filled, the desktop's documents folder itself.
    return parsingName.empty() ? shell::UserFolderPath(shell::UserFolder::Documents) : parsingName;
}

}  // namespace

// Asking for the path also creates the folder. A failure to create it is swallowed by the error
// code and the path is returned all the same, so the result does not prove that the folder exists.
// It is empty when there is no data folder.
std::wstring CBurnBasketOptions::DefaultTempFolder() {
    const std::wstring data = shell::DataHome();
    if (data.empty()) return {};
    std::wstring folder = data + L"/Vyk Systems/Burn Basket/30Pro";
    std::error_code ec;
    std::filesystem::create_directories(win::WideToUtf8(folder), ec);
    return folder;
}

CBurnBasketOptions::CBurnBasketOptions(std::wstring keyPath) : COptionsTemplate(HKEY_CURRENT_USER, std::move(keyPath)) {
    Load();
}

CBurnBasketOptions::~CBurnBasketOptions() {
    // Runs while the file list is still alive, because Save follows m_fileList.
    SaveOnClose();
    delete m_fileList.GetPointer();  // its own destructor saves it once more
    // Clears the pointer so that the member does not refer to the deleted group while it is being
    // destroyed itself.
    m_fileList.Attach(nullptr);
}

void CBurnBasketOptions::Load() {
    OptionsKey key(m_keyPath);
    key.Read(L"NorrithIdMode", m_norrithIdMode, 1);
    // Passes on the mode just read at each Load, including the one in the constructor, so a hook
    // must be set before then to hear of that first value.
    CallNorrithIdModeHook(m_norrithIdMode);
    key.Read(L"BurnBasketShowWelcomePage", m_showWelcomePage, 1);
    m_tempFolder = key.String(L"BurnBasketTempFolder");
    if (m_tempFolder.empty()) m_tempFolder = DefaultTempFolder();
    key.Read(L"ViewerWarning", m_viewerWarning, 1);
    std::vector<uint8_t> ratio;
    // Only a value of exactly eight bytes is taken, as two 32-bit numbers; any other length gives
    // the default ratio.
    if (key.Bytes(L"PaneSizeRatio", ratio) && ratio.size() == 8) {
        // Lowest byte first, so 2C 01 00 00 gives 44 + 256 = 300. The top byte is made unsigned
        // before the shift because 80 hex or more would overflow an int.
        m_paneSizeRatio.first = int32_t(ratio[0] | ratio[1] << 8 | ratio[2] << 16 | uint32_t(ratio[3]) << 24);
        m_paneSizeRatio.second = int32_t(ratio[4] | ratio[5] << 8 | ratio[6] << 16 | uint32_t(ratio[7]) << 24);
    } else {
        m_paneSizeRatio = PaneSizeRatio();
    }
    key.Read(L"ShowMultiSessionWarning", m_showMultiSessionWarning, 1);
    key.Read(L"ShowOptions", m_showOptions, 0);
    key.Read(L"IncludeCatalog", m_includeCatalog, 1);
    key.Read(L"Autorun", m_autorun, 1);
    key.Read(L"Resize", m_resize, 1);
    key.Read(L"ResizeWidth", m_resizeWidth, 640);
    key.Read(L"ResizeHeight", m_resizeHeight, 480);
    m_loadSaveFolder = key.String(L"BurnBasketLoadSaveFolder");
    if (m_loadSaveFolder.empty()) m_loadSaveFolder = DocumentsFolder();
    key.Read(L"ShowAssociatedFilesWarning", m_showAssociatedFilesWarning, 1);
}

void CBurnBasketOptions::Save() {
    {
        // The basket's own values first, in one transaction; its file list then saves
        // under its own lock, outside this batch, so the batch waits for no lock.
        registry::WriteBatch batch;
        OptionsKey key(m_keyPath);
        key.Put(L"NorrithIdMode", m_norrithIdMode);
        key.Put(L"BurnBasketShowWelcomePage", m_showWelcomePage);
        key.Put(L"BurnBasketTempFolder", m_tempFolder);
        key.Put(L"ViewerWarning", m_viewerWarning);
        uint8_t ratio[8];
        // One pass fills both halves in the order Load expects. Going through unsigned keeps
        // negative numbers intact: -2 becomes FE FF FF FF.
        for (int b = 0; b < 4; ++b) {
            ratio[b] = uint8_t(uint32_t(m_paneSizeRatio.first) >> (8 * b));
            ratio[4 + b] = uint8_t(uint32_t(m_paneSizeRatio.second) >> (8 * b));
        }
        key.PutBytes(L"PaneSizeRatio", ratio, 8);
        key.Put(L"ShowOptions", m_showOptions);
        key.Put(L"IncludeCatalog", m_includeCatalog);
        key.Put(L"Autorun", m_autorun);
        key.Put(L"Resize", m_resize);
        key.Put(L"ResizeWidth", m_resizeWidth);
        key.Put(L"ResizeHeight", m_resizeHeight);
        key.Put(L"BurnBasketLoadSaveFolder", m_loadSaveFolder);
        key.Put(L"ShowMultiSessionWarning", m_showMultiSessionWarning);
        key.Put(L"ShowAssociatedFilesWarning", m_showAssociatedFilesWarning);
    }
    // A list that was never requested has not been created, so there is nothing of it to save.
    if (!!m_fileList) m_fileList.Lock()->Save();
}

// Resets memory only; the pane ratio and the file list keep their state.
void CBurnBasketOptions::SetDefaults() {
    m_norrithIdMode = 1;
    m_showWelcomePage = 1;
    // Without a data folder the present temporary folder is kept, not replaced by an empty path.
    if (std::wstring folder = DefaultTempFolder(); !folder.empty()) m_tempFolder = folder;
    m_viewerWarning = 1;
    m_showOptions = 0;
    m_includeCatalog = m_autorun = m_resize = 1;
    m_resizeWidth = 640;
    m_resizeHeight = 480;
    m_loadSaveFolder = DocumentsFolder();
    m_showMultiSessionWarning = m_showAssociatedFilesWarning = 1;
}

// Creates the list at the first call, under the basket's own key path, and hands out the same one
// from then on.
OptionsPtr<CFileListOptions> CBurnBasketOptions::GetFileListOptions() {
    if (!m_fileList) {
        m_fileList.Attach(new CFileListOptions(m_keyPath));
        // Done before anyone gets the list: a basket that does not write back must not have its
        // list do so, and the list's destructor would otherwise save.
        if (!WritesBack()) m_fileList.GetPointer()->KeepStoredValues();
    }
    return m_fileList;
}
