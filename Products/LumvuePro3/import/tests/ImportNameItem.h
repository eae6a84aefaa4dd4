// What the name builder's tests, fuzz target and benchmark share: a data manager over the
// in-memory catalog whose metadata handler names the catalog's caption and date fields, and file
// items that answer those two values from memory, so no file is read.
#pragma once

#include <map>
#include <string>

#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/MetadataField.h"
#include "Data/MetadataHandler.h"
#include "Data/MetadataUtility.h"
#include "Data/MetadataValue.h"
#include "Foundation/ResourceModule.h"
#include "PropsFixture.h"
#include "Win/WinTime.h"

// An item of the world's manager that answers the values it was given.
struct ImportNameItem : CDirEntry {
    ImportNameItem(const std::wstring& path, CDataManager* owner)
        : CDirEntry(path, FindData{path.substr(path.rfind(L'/') + 1), 0u}, owner) {}
    bool GetMetadataValue(int32_t field, MetadataValue& value, int32_t, bool) override {
        const auto it = values.find(field);
        if (it == values.end()) return false;
        value = it->second;
        return true;
    }
    std::shared_ptr<CAsset> GetAsset() override { return nullptr; }
    std::map<int32_t, MetadataValue> values;
};

struct ImportNameWorld {
    static constexpr int32_t kCatalogGroup = 2, kDate = 18, kCaption = 19, kDateTaken = 76;

    ImportNameWorld() = default;
    ImportNameWorld(const ImportNameWorld&) = delete;
    ImportNameWorld& operator=(const ImportNameWorld&) = delete;

    // "<Catalog:Caption>" or "<Catalog:Date>".
    std::wstring Token(int32_t field) {
        std::wstring token;
        CMetadataUtility::FormatFieldToken(token, *data.handler, kCatalogGroup, field);
        return token;
    }
    // An item at `path` with the caption (none when empty) and the date.
    DirEntryRefCountPtr Item(const std::wstring& path, const std::wstring& caption, const SYSTEMTIME& date) {
        auto* item = new ImportNameItem(path, &data.manager);
        if (!caption.empty()) item->values[kCaption] = MetadataValue(data.handler->GetField(kCaption), caption);
        FILETIME time{};
        SystemTimeToFileTime(&date, &time);
        MetadataValue value;
        value.SetInt64(data.handler->GetField(kDate), time.dwLowDateTime, time.dwHighDateTime);
        item->values[kDate] = value;
        return DirEntryRefCountPtr(item);
    }
    // The same with `taken` as its EXIF date taken.
    DirEntryRefCountPtr Item(const std::wstring& path, const std::wstring& caption, const SYSTEMTIME& date,
                             const SYSTEMTIME& taken) {
        DirEntryRefCountPtr item = Item(path, caption, date);
        // A catalog binds the field as a date; the in-memory one leaves its kind unset.
        data.handler->GetField(kDateTaken)->SetKind(MetadataField::kDateTime);
        FILETIME time{};
        SystemTimeToFileTime(&taken, &time);
        MetadataValue value;
        value.SetInt64(data.handler->GetField(kDateTaken), time.dwLowDateTime, time.dwHighDateTime);
        static_cast<ImportNameItem*>(item.GetPointer())->values[kDateTaken] = value;
        return item;
    }

    // The group's and fields' names, in place before the handler loads.
    struct Names {
        Names() {
            module.SetString(17063, L"Catalog");
            module.SetString(17075, L"Caption");
            module.SetString(17074, L"Date");
            // The EXIF group that holds the date taken, and that field.
            module.SetString(17194, L"Image");
            module.SetString(35028, L"Date taken");
            SetDefaultResourceModule(&module);
        }
        ~Names() { SetDefaultResourceModule(nullptr); }
        ResourceModule module;
    } names;
    PropsManager data;
};
