// The options dialog the classic operations that write a new picture share: where the outputs go
// (in place, beside the original under a new name, or into a folder from the shared history),
// what a taken name does, and the operation's own check boxes and button.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <wx/dialog.h>

class CBatchOperation;
class wxCheckBox;
class wxChoice;
class wxComboBox;
class wxRadioButton;

struct BatchOutputOptions {
    // The dialog's caption, its window name and the word its test events begin with.
    const wchar_t* caption = L"Options";
    const char* name = "BatchOptionsDialog";
    const char* events = "batch";
    uint32_t helpContext = 0;
    // The operation's settings the dialog edits.
    int32_t* fileOutput = nullptr;
    int32_t* overwrite = nullptr;
    std::wstring* outputFolder = nullptr;
    const std::wstring* registryKeyPath = nullptr;
    struct Box {
        int id;
        const wchar_t* text;
        int32_t* setting;
    };
    std::vector<Box> boxes;
    // A button below the boxes (none without a text), handed the dialog when pressed.
    int buttonId = 0;
    const wchar_t* buttonText = nullptr;
    std::function<void(wxWindow*)> onButton;
};

// The output settings, which the operations keep under the same names.
template <class Operation>
void TakeOutputSettings(BatchOutputOptions& options, Operation& operation) {
    options.fileOutput = &operation.FileOutput;
    options.overwrite = &operation.Overwrite;
    options.outputFolder = &operation.OutputFolder;
    options.registryKeyPath = &operation.RegistryKeyPath;
}

// The button of the JPEG encoder's own dialog (4491) over `encoderParams`; when the encoder's
// dialog asks for its options to be the default, `storeIfDefault` keeps them. The test event
// "<events> jpeg options" tells it was used.
void AddJpegOptionsButton(BatchOutputOptions& options, std::function<void*()> encoderParams,
                          std::function<void()> storeIfDefault);

class CBatchOutputOptionsDialog : public wxDialog {
public:
    enum : int { kBeside = 4544, kReplace = 4546, kIntoFolder = 4547, kFolder = 4513, kBrowse = 4284, kOverwrite = 4497 };
    CBatchOutputOptionsDialog(wxWindow* parent, CBatchOperation& operation, BatchOutputOptions options);

private:
    void EnableControls();
    void Browse();
    void Accept();

    CBatchOperation& m_operation;
    BatchOutputOptions m_options;
    wxRadioButton* m_replace = nullptr;
    wxRadioButton* m_beside = nullptr;
    wxRadioButton* m_intoFolder = nullptr;
    wxComboBox* m_folder = nullptr;
    wxChoice* m_overwrite = nullptr;
    std::vector<std::pair<wxCheckBox*, int32_t*>> m_boxes;
};
