// The output kind's job: every page of the contact sheet drawn at the output size and encoded to
// its numbered file, with the HTML image map beside it. Files are only replaced whole (the
// encoder writes through the atomic writer, the map through AtomicFile), so a Cancel or an
// error leaves the earlier file under its name.
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/rawbmp.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Foundation/PathStrings.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/ProgressWindow.h"
#include "FoundationUI/WindowHelpers.h"
#include "ImageLib/DIBManager.h"
#include "ImageSaving/ImageSaver.h"
#include "ImageSaving/SaveAs.h"
#include "ImageDocument/Image.h"
#include "PlugIns/PlugInManager.h"
#include "Print/PrintOutput.h"
#include "PrintUI/ContactSheetFormatPage.h"
#include "PrintUI/ContactSheetOutputPage.h"
#include "PrintUI/PrintDlg.h"
#include "PrintUI/PrintDocument.h"
#include "Win/TextCodec.h"

namespace {

constexpr UINT kProgressTitle = 13367, kExistsText = 13368, kCannotCreateText = 13369, kOutputCaption = 13370,
               kEncodeFailedText = 13371, kExtensionText = 13372;

std::wstring Formatted(UINT id, const wchar_t* fallback, const std::wstring& name) {
    const std::wstring pattern = LoadResourceStringOr(nullptr, id, fallback);
    const size_t at = pattern.find(L"%s");
    return at == std::wstring::npos ? pattern : pattern.substr(0, at) + name + pattern.substr(at + 2);
}

std::wstring Caption() { return LoadResourceStringOr(nullptr, kOutputCaption, L"Create Contact Sheet"); }

int Message(wxWindow* owner, const std::wstring& text, UINT type) {
    return ShowMessageBox(owner, text, Caption(), type);
}

// The encoder's progress maps into page n - 1 .. n of the run and polls Cancel.
struct EncodeProgress {
    int page = 1, pageCount = 1;
    bool cancelled = false, held = false;
};

int32_t OnEncodeProgress(void* context, int32_t position, int32_t range) {
    auto& p = *static_cast<EncodeProgress*>(context);
    // A program test holds the run once the encoder writes the second page's file (the second
    // half of the saver's range), the progress window still answering, to press Cancel while the
    // file is half made.
    if (p.page == 2 && !p.held && range > 0 && int64_t(position) * 2 >= range) {
        p.held = true;
        test_events::HoldWhileAsked("print encode", [](void*) { return !ContinuePrinting(); });
    }
    if (ProgressWindow* window = CurrentPrintProgress()) {
        const int64_t whole = int64_t(range > 0 ? range : 1) * p.pageCount;
        const int64_t at = int64_t(range > 0 ? range : 1) * (p.page - 1) + std::clamp<int64_t>(position, 0, range);
        window->SetProgress(int(at * 1000 / whole), 1000);
    }
    if (!ContinuePrinting()) p.cancelled = true;
    return p.cancelled ? 0 : 1;
}

// The pixels of a drawn bitmap as a 24-bit DIB, read in place: a sheet of megapixels is copied
// once, not through an image first.
CDIBPtr DibOfBitmap(wxBitmap& bitmap) {
    wxNativePixelData pixels(bitmap);
    if (!pixels) return CDIBPtr();
    const int width = pixels.GetWidth(), height = pixels.GetHeight();
    CDIBPtr dib = GetDIBManager()->CreateDIB(width, height, 24);
    if (dib.IsNull()) return dib;
    wxNativePixelData::Iterator row(pixels);
    for (int y = 0; y < height; ++y) {
        uint8_t* line = dib->GetScanLine(dib->MemoryRowOf(y));
        wxNativePixelData::Iterator p = row;
        for (int x = 0; x < width; ++x, ++p) {
            line[3 * x] = p.Blue();
            line[3 * x + 1] = p.Green();
            line[3 * x + 2] = p.Red();
        }
        row.OffsetY(pixels, 1);
    }
    return dib;
}

}  // namespace

bool CPrintDlg::WriteContactSheetImages() {
    auto& s = m_contactSheetSettings;
    const uint32_t format = uint32_t(s.dwFormatID);
    CPlugInManager* plugIns = GetImagePlugInManager();
    wchar_t extension[16] = {};
    if (plugIns && plugIns->GetFormatExtension(format, extension, 16) && extension[0] &&
        !HasExtension(m_outputFileName.c_str(), extension)) {
        switch (Message(this, LoadResourceStringOr(nullptr, kExtensionText, L"Change the extension?"),
                        MB_YESNOCANCEL | MB_ICONWARNING)) {
        case IDYES: {
            std::wstring changed;
            if (ReplaceOutputExtension(m_outputFileName, extension, changed)) {
                if (m_outputPage) m_outputPage->SetImageFileName(changed);
                m_outputFileName = changed;
            }
            break;
        }
        case IDNO: break;
        default:
            // Cancel ends the run as its end does: nothing is written and the dialog closes.
            ContactSheetDetails()->SaveAllPresets();
            return true;
        }
    }
    // The stored (or default) settings of the format, unless the page holds edited ones.
    if (!m_encoderSettings) {
        const std::wstring key = PrintKey() + L"CS";
        m_encoderSettings.reset(LoadEncoderSettings(key.c_str(), L"EncodeSettings", format, HKEY_CURRENT_USER));
    }
    m_printJobRunning = true;
    if (m_request.show) ShowProgressWindow(this, kProgressTitle);
    OutputOverwriteChoices choices;
    int written = 0;
    bool cancelled = false, failed = false, encodeFailed = false;
    for (int n = 1; n <= m_pageCount && !failed; ++n) {
        m_currentPage = n;
        if (!ContinuePrinting()) {
            cancelled = true;
            break;
        }
        const auto decide = [&](OutputFileKind kind, const std::wstring& name, std::wstring& numbered) {
            const int code = MakeNumberedFileName(name, numbered, n, m_pageCount);
            const OutputStep step = choices.Decide(kind, code, [&] {
                return OverwriteWarning().Ask(Formatted(kExistsText, L"Replace \"%s\"?", numbered));
            });
            if (step == OutputStep::kRefused)
                Message(this, Formatted(kCannotCreateText, L"\"%s\" cannot be created.", numbered), MB_OK | MB_ICONWARNING);
            return step;
        };
        std::wstring imageName, mapName;
        const OutputStep image = decide(OutputFileKind::kImage, m_outputFileName, imageName);
        if (image == OutputStep::kStop || image == OutputStep::kRefused) {
            cancelled = image == OutputStep::kStop;
            failed = image == OutputStep::kRefused;
            break;
        }
        OutputStep map = OutputStep::kSkip;
        if (s.fImageMap) {
            map = decide(OutputFileKind::kMap, m_imageMapFileName, mapName);
            if (map == OutputStep::kStop || map == OutputStep::kRefused) {
                cancelled = map == OutputStep::kStop;
                failed = map == OutputStep::kRefused;
                break;
            }
        }
        if (image != OutputStep::kWrite && map != OutputStep::kWrite) continue;
        wxBitmap bitmap(int(m_page.paper.cx), int(m_page.paper.cy), 24);
        {
            wxMemoryDC dc(bitmap);
            DrawContactSheetPage(dc, n, false);
        }
        if (image == OutputStep::kWrite) {
            if (ProgressWindow* window = CurrentPrintProgress()) window->SetText(imageName.c_str());
            EncodeProgress progress{n, m_pageCount};
            m_encodingPage = n;
            const int result = SaveDIBToFile(DibOfBitmap(bitmap), format, m_encoderSettings.get(), imageName.c_str(),
                                             OnEncodeProgress, &progress);
            m_encodingPage = 0;
            if (progress.cancelled) {
                cancelled = true;
                break;
            }
            if (result != 0) {
                Message(this, LoadResourceStringOr(nullptr, kEncodeFailedText, L"The image could not be written."),
                        MB_OK | MB_ICONERROR);
                failed = encodeFailed = true;
                break;
            }
            ++written;
        }
        if (map == OutputStep::kWrite && !WriteImageMap(mapName, imageName, n)) {
            Message(this, Formatted(kCannotCreateText, L"\"%s\" cannot be created.", mapName), MB_OK | MB_ICONWARNING);
            failed = true;
        }
    }
    CloseProgressWindow();
    m_printJobRunning = false;
    test_events::Event("print job ended")
        .Add("kind", m_printKind)
        .Add("pages", written)
        .Add("cancelled", cancelled)
        .Add("failed", failed);
    // An encoder that failed leaves the dialog open for another try; every other end closes it.
    if (encodeFailed) return false;
    ContactSheetDetails()->SaveAllPresets();
    return true;
}

void CPrintDlg::OnWriteOutput() {
    // The names are tested without making a file: a folder, or a folder that refuses the file,
    // is told before anything is drawn.
    std::vector<std::wstring> names{m_outputFileName};
    if (m_contactSheetSettings.fImageMap) names.push_back(m_imageMapFileName);
    for (const std::wstring& name : names) {
        const int code = TestOutputFileName(name);
        if (code != 0 && code != int(ERROR_ALREADY_EXISTS)) {
            Message(this, Formatted(kCannotCreateText, L"\"%s\" cannot be created.", name), MB_OK | MB_ICONWARNING);
            return;
        }
    }
    if (!StopPreviewThread()) return;
    DropDecodedImages();
    SaveWindowPlacement(PlacementKey());
    if (m_outputPage) m_outputPage->SaveFileNameHistories();
    if (!WriteContactSheetImages()) return;
    m_closing = true;
    m_workers->Join();
    if (IsModal()) EndModal(wxID_OK);
}
