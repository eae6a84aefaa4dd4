// Reads and changes single values of a develop-settings document by plain
// string search, without parsing it. An element is found by its complete
// opening tag as the suite writes it, e.g. <int id="CroppedRotatedWidth">.
#pragma once

#include <cstddef>
#include <string>

class CDevelopSettingsText {
public:
    static constexpr const wchar_t* kWidthTag = L"<int id=\"CroppedRotatedWidth\">";
    static constexpr const wchar_t* kHeightTag = L"<int id=\"CroppedRotatedHeight\">";

    explicit CDevelopSettingsText(const wchar_t* settings = nullptr);

    int GetInt(const wchar_t* tag) const;
    int GetIntFromText(const wchar_t* settings, const wchar_t* tag) const;
    int InsertInt(const wchar_t* tag, int value);
    int ReplaceInt(const wchar_t* tag, int value);
    int GetString(const wchar_t* tag, std::wstring& out) const;
    // The buffer receives the value, or an empty text when the element is
    // missing or the value does not fit (result 0 in both cases).
    int GetStringFromText(const wchar_t* settings, const wchar_t* tag, wchar_t* buffer, size_t bufferSize) const;
    int GetCroppedSize(int& width, int& height) const;
    void SetCroppedSize(int width, int height);

    // Reads "<folder>/RAW Defaults/<name>" (a name with a separator: that path,
    // a relative one below "RAW Defaults"): UTF-16LE after a byte-order mark.
    // The name comes from a picture's own metadata, so only a file whose
    // canonical path lies inside "<folder>/RAW Defaults" or inside `userFolder`
    // is read. Empty on any failure and for every other file.
    const std::wstring& LoadDefaultsFile(const wchar_t* fileName, const wchar_t* folder,
                                         const wchar_t* userFolder = nullptr);

    const std::wstring& GetSettingsText() const { return m_settings; }
    const std::wstring& GetLoadedText() const { return m_loaded; }

private:
    std::wstring m_loaded;
    std::wstring m_settings;
};
