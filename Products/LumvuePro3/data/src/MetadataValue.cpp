#include "Data/MetadataValue.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cwchar>

#include "Data/CategoryTreeXml.h"
#include "Data/DataManager.h"
#include "Foundation/NumberFormat.h"
#include "Foundation/ResourceModule.h"
#include "Win/TextCodec.h"
#include "Win/WinTime.h"

namespace {

enum : int32_t {
    kTextYes = 17162, kTextNo = 17163, kTextYes2 = 17230, kTextNo2 = 17231,
    kTextUnknown = 35174, kTextInfinity = 35407,
};

std::wstring Format(const wchar_t* format, ...) {
    wchar_t buffer[64];
    va_list args;
    va_start(args, format);
    const int length = std::vswprintf(buffer, std::size(buffer), format, args);
    va_end(args);
    return length < 0 ? std::wstring() : std::wstring(buffer, size_t(length));
}

std::wstring Text(int32_t id) { return LoadResourceString(nullptr, UINT(id)); }

bool IsListKind(int32_t kind) {
    return kind == MetadataField::kClosedList || kind == MetadataField::kOpenList ||
           kind == MetadataField::kOpenList2;
}

}  // namespace

MetadataValue::MetadataValue(const MetadataField* field, int32_t first, int32_t second)
    : m_field(field), m_hasValue(true) {
    if (field && field->GetKind() == MetadataField::kDateTime)
        m_payload = uint64_t(uint32_t(first)) | uint64_t(uint32_t(second)) << 32;
    else
        m_payload = Pair{first, second};
}

MetadataValue::MetadataValue(const MetadataField* field, const MetadataValueArray& items)
    : m_field(field), m_hasValue(true) {
    if (!items.empty()) m_payload = items;
}

int32_t MetadataValue::GetFieldID(int32_t* id) const {
    const int32_t result = m_field ? m_field->GetID() : 0;
    if (id) *id = result;
    return result;
}

template <class T>
const T* MetadataValue::Get(int32_t kind, int32_t kind2, int32_t kind3) const {
    if (!m_hasValue || !m_field || IsCategoryField()) return nullptr;
    const int32_t own = m_field->GetKind();
    if (own != kind && own != kind2 && own != kind3) return nullptr;
    return std::get_if<T>(&m_payload);
}

bool MetadataValue::GetInt(int32_t* value) const {
    if (!m_hasValue || !m_field || IsCategoryField()) return false;
    const int32_t kind = m_field->GetKind();
    if (kind != MetadataField::kInteger && kind != MetadataField::kYesNo) return false;
    // Integers are held in place: a bound value without one holds 0.
    const int32_t* held = std::get_if<int32_t>(&m_payload);
    *value = held ? *held : 0;
    return true;
}

bool MetadataValue::GetPair(Pair* value) const {
    const Pair* held = Get<Pair>(MetadataField::kHeapValue);
    if (held) *value = *held;
    return held != nullptr;
}

bool MetadataValue::GetDouble(double* value) const {
    if (const double* held = Get<double>(MetadataField::kDouble)) {
        *value = *held;
        return true;
    }
    const MetadataRational* rational = Get<MetadataRational>(MetadataField::kRational);
    return rational && rational->ToDouble(*value);
}

bool MetadataValue::GetInt64(uint64_t* value) const {
    const uint64_t* held = Get<uint64_t>(MetadataField::kDateTime);
    if (held) *value = *held;
    return held != nullptr;
}

bool MetadataValue::GetList(MetadataValueArray& items) const {
    const MetadataValueArray* held =
        Get<MetadataValueArray>(MetadataField::kClosedList, MetadataField::kOpenList, MetadataField::kOpenList2);
    if (held && items.empty()) {
        items = *held;
        return true;
    }
    items.clear();
    return false;
}

bool MetadataValue::GetRational(MetadataRational* value) const {
    const MetadataRational* held = Get<MetadataRational>(MetadataField::kRational);
    if (held) *value = *held;
    return held != nullptr;
}

bool MetadataValue::HasRational() const { return Get<MetadataRational>(MetadataField::kRational) != nullptr; }

bool MetadataValue::GetCategories(std::vector<CategoryEntry>& entries) const {
    if (!m_hasValue || !IsCategoryField()) return false;
    const CategoryListValue* held = std::get_if<CategoryListValue>(&m_payload);
    if (!held) return false;
    entries = held->entries;
    return true;
}

bool MetadataValue::Bind(const MetadataField* field, bool accepted, Payload payload) {
    if (!field || !accepted) return false;
    m_field = field;
    m_payload = std::move(payload);
    m_hasValue = true;
    return true;
}

bool MetadataValue::SetInt(const MetadataField* field, int32_t value) {
    return Bind(field, field && (field->GetKind() == MetadataField::kInteger || field->GetKind() == MetadataField::kYesNo),
                value);
}

bool MetadataValue::SetPair(const MetadataField* field, Pair value) {
    return Bind(field, field && field->GetKind() == MetadataField::kHeapValue, value);
}

bool MetadataValue::SetDouble(const MetadataField* field, double value) {
    return Bind(field, field && field->GetKind() == MetadataField::kDouble, value);
}

bool MetadataValue::SetInt64(const MetadataField* field, uint32_t low, uint32_t high) {
    return Bind(field, field && field->GetKind() == MetadataField::kDateTime, uint64_t(low) | uint64_t(high) << 32);
}

bool MetadataValue::SetString(const MetadataField* field, const std::wstring& text) {
    const bool accepted = field && field->GetID() != kCategoryFieldID &&
                          (field->GetKind() == MetadataField::kText || field->GetKind() == MetadataField::kText2);
    return Bind(field, accepted, text);
}

bool MetadataValue::SetList(const MetadataField* field, const MetadataValueArray& items) {
    return Bind(field, field && IsListKind(field->GetKind()), items);
}

bool MetadataValue::SetRational(const MetadataField* field, MetadataRational value) {
    return Bind(field, field && field->GetKind() == MetadataField::kRational, value);
}

bool MetadataValue::SetField(const MetadataField* field) { return Bind(field, true, std::monostate()); }

bool MetadataValue::SetFromText(const MetadataField* field, const std::wstring& text) {
    if (!field) return false;
    m_field = field;
    m_payload = std::monostate();
    CDBLookupListItemRec item;
    if (IsListKind(field->GetKind()) && field->FindLookupItemByName(text, &item)) {
        m_payload = MetadataValueArray{item};
        m_hasValue = true;
    }
    return true;
}

bool MetadataValue::SetLookupItem(const MetadataField* field, int64_t itemID) {
    if (!field) return false;
    CDBLookupListItemRec item;
    if (!field->FindLookupItemByID(itemID, &item)) {
        item = CDBLookupListItemRec();
        item.ID = itemID;
    }
    return Bind(field, true, MetadataValueArray{item});
}

bool MetadataValue::SetCategories(const MetadataField* field, std::vector<CategoryEntry> entries,
                                  CDataManager* manager) {
    return Bind(field, field && field->GetID() == kCategoryFieldID, CategoryListValue(manager, std::move(entries)));
}

bool MetadataValue::GetIntegerText(int32_t value, std::wstring& text) const {
    switch (m_field->GetID()) {
    case 21: case 97: case 98: case 100:
        if (value < 1) return false;
        text = Format(L"%d", value);
        return true;
    case 73:
        if (value < 1) return false;
        text = Format(L"ISO %d", value);
        return true;
    case 78: {  // components configuration, one component per byte from the lowest
        static const wchar_t* const kComponents[] = {L"Y", L"Cb", L"Cr", L"R", L"G", L"B"};
        for (int shift = 0; shift < 32; shift += 8) {
            const uint32_t byte = (uint32_t(value) >> shift) & 0xFF;
            if (byte == 0) break;
            if (byte <= 6) text += kComponents[byte - 1];
        }
        return true;
    }
    case 117:
        if (value < 1) return false;
        text = Format(L"%d mm", value);
        return true;
    case 171:
        text = Format(L"%d:%2.2d", value / 60, value % 60);
        return true;
    case 172: case 177: case 178: {
        static const int32_t kLabels172[] = {35292, 35293, 35294, 35295};
        static const int32_t kLabels177[] = {35291, 35296, 35297, 35298};
        static const int32_t kLabels178[] = {35299, 35300, 35301, 35302};
        if (value < 0 || value > 3) return false;
        const int32_t id = m_field->GetID();
        text = Text((id == 172 ? kLabels172 : id == 177 ? kLabels177 : kLabels178)[value]);
        return true;
    }
    default:
        text = Format(L"%d", value);
        return true;
    }
}

bool MetadataValue::GetRationalText(MetadataRational value, std::wstring& text) const {
    const int32_t n = value.numerator;
    const int32_t d = value.denominator;
    if (n == 0 && d == 0) return false;
    const auto general = [&](const wchar_t* prefix, const wchar_t* suffix) {
        std::wstring number;
        if (d == 0)
            number = Text(kTextInfinity);
        else if (n == 1 && d != 1)
            number = Format(L"1/%d", d);
        else
            number = Format(L"%g", double(n) / d);
        text = prefix + number + suffix;
        return true;
    };
    const int32_t id = m_field->GetID();
    // The APEX and exposure-value forms divide by the denominator: without one they show
    // what the general form shows.
    if (d == 0 && (id == 80 || id == 81 || id == 83 || id == 84)) return general(L"", L"");
    switch (id) {
    case 57: case 58: case 103: case 104:
        if (d == 0)
            text = Text(kTextInfinity);
        else if (n % d == 0)
            text = Format(L"%d/%d", n / d, 1);
        else
            text = Format(L"%d/%d", n, d);
        return true;
    case 69:
        if (d == 0) {
            text = Text(kTextInfinity);
            return true;
        }
        if (n != 0 && d % n == 0) {
            text = Format(L"%d/%d s", 1, d / n);
            return true;
        }
        return general(L"", L" s");
    case 70:
        return general(L"f/", L"");
    case 80: {
        const double v = double(n) / d;
        text = v < 0 ? Format(L"%f s", std::pow(2.0, -v)) : Format(L"1/%.0f s", std::pow(2.0, v));
        return true;
    }
    case 81: case 84: {
        text = Format(L"f/%.1f", std::pow(std::sqrt(2.0), double(n) / d));
        if (text.size() >= 2 && text.back() == L'0') text.resize(text.size() - 2);
        return true;
    }
    case 82:
        if (n == -1) {
            text = Text(kTextUnknown);
            return true;
        }
        return general(L"", L"");
    case 83:
        text = Format(L"%0.2f eV", double(n) / d);
        return true;
    case 85:
        if (n == -1 || n == 0) {
            text = Text(n == -1 ? kTextInfinity : kTextUnknown);
            return true;
        }
        return general(L"", L" m");
    case 89:
        return general(L"", L" mm");
    case 132:
        return general(L"", L" m");
    default:
        return general(L"", L"");
    }
}

bool MetadataValue::GetCategoryXml(std::wstring& text) const {
    text.clear();
    if (!m_hasValue || !IsCategoryField()) return false;
    CategoryListValue* categories = std::get_if<CategoryListValue>(&m_payload);
    if (!categories) return false;
    if (!categories->tree) {
        // A tree that could not be loaded whole is not kept: a part of the list is no answer.
        auto tree = std::make_shared<CategoryTreeXml>(categories->manager);
        if (!tree->AddCategories(categories->entries.data(), int32_t(categories->entries.size()))) return false;
        categories->tree = std::move(tree);
    }
    return categories->tree->WriteXml(text) == 1;
}

bool MetadataValue::GetText(std::wstring& text) const {
    text.clear();
    if (!m_hasValue || !m_field) return false;
    if (IsCategoryField()) {
        CategoryListValue* categories = std::get_if<CategoryListValue>(&m_payload);
        if (!categories) return true;
        CAssetStore* store = categories->manager ? categories->manager->GetAssetStore() : nullptr;
        if (categories->text.empty() && store) {
            for (const CategoryEntry& entry : categories->entries) {
                CDBCategoryRec record;
                if (!store->GetCategoryInfo(entry.id, record)) continue;  // gone from the catalog
                if (!categories->text.empty()) categories->text += L", ";
                categories->text += record.Name;
            }
        }
        text = categories->text;
        return true;
    }
    switch (m_field->GetKind()) {
    case MetadataField::kInteger: {
        int32_t value = 0;
        GetInt(&value);
        return GetIntegerText(value, text);
    }
    case MetadataField::kDouble: {
        const double* value = std::get_if<double>(&m_payload);
        if (!value) return false;
        text = Format(m_field->GetID() == 8 ? L"%.0f" : L"%f", *value);
        return true;
    }
    case MetadataField::kYesNo: {
        int32_t value = 0;
        GetInt(&value);
        const int32_t id = m_field->GetID();
        const bool own = id == 24 || id == 26 || id == 31;
        if (value == 1) text = Text(own ? kTextYes2 : kTextYes);
        if (value == 0) text = Text(own ? kTextNo2 : kTextNo);
        return true;
    }
    case MetadataField::kDateTime: {
        const uint64_t* value = std::get_if<uint64_t>(&m_payload);
        if (!value) return false;
        if (*value == 0) return true;
        const FILETIME fileTime = U64ToFileTime(*value);
        SYSTEMTIME time{};
        if (!FileTimeToSystemTime(&fileTime, &time)) return true;
        text = FormatDateTime(time, TRUE, TRUE);
        return true;
    }
    case MetadataField::kText:
    case MetadataField::kText2: {
        const std::wstring* value = std::get_if<std::wstring>(&m_payload);
        if (!value) return false;
        text = *value;
        return true;
    }
    case MetadataField::kClosedList:
    case MetadataField::kOpenList:
    case MetadataField::kOpenList2: {
        const MetadataValueArray* items = std::get_if<MetadataValueArray>(&m_payload);
        if (!items || items->empty()) return false;
        for (const CDBLookupListItemRec& item : *items) {
            if (!text.empty()) text += L", ";
            text += item.ListID > 0 ? item.Value : win::Utf8ToWide(item.Key);
        }
        return true;
    }
    case MetadataField::kRational: {
        const MetadataRational* value = std::get_if<MetadataRational>(&m_payload);
        return value && GetRationalText(*value, text);
    }
    default:
        return false;
    }
}

bool MetadataValue::Equals(const MetadataValue& other) const {
    if (!m_field || !other.m_field || m_field->GetKind() != other.m_field->GetKind()) return false;
    if (!m_hasValue || !other.m_hasValue || IsCategoryField() != other.IsCategoryField()) return false;
    const bool mine = !std::holds_alternative<std::monostate>(m_payload);
    const bool theirs = !std::holds_alternative<std::monostate>(other.m_payload);
    if (IsCategoryField()) {
        if (!mine || !theirs) return mine == theirs;
        auto* x = std::get_if<CategoryListValue>(&m_payload);
        auto* y = std::get_if<CategoryListValue>(&other.m_payload);
        if (!x || !y) return false;
        auto& a = x->entries;
        auto& b = y->entries;
        if (a.size() != b.size()) return false;
        const auto byID = [](const CategoryEntry& x, const CategoryEntry& y) { return x.id < y.id; };
        std::sort(a.begin(), a.end(), byID);
        std::sort(b.begin(), b.end(), byID);
        return std::equal(a.begin(), a.end(), b.begin(),
                          [](const CategoryEntry& x, const CategoryEntry& y) { return x.id == y.id; });
    }
    const int32_t kind = m_field->GetKind();
    if (kind == MetadataField::kInteger || kind == MetadataField::kYesNo) {
        int32_t x = 0, y = 0;
        GetInt(&x);
        other.GetInt(&y);
        return x == y;
    }
    if (!mine || !theirs) return mine == theirs;
    const auto same = [&]<class T>(const T*) {
        const T* a = std::get_if<T>(&m_payload);
        const T* b = std::get_if<T>(&other.m_payload);
        return a && b && *a == *b;
    };
    switch (kind) {
    case MetadataField::kHeapValue:
        return same(static_cast<const Pair*>(nullptr));
    case MetadataField::kDouble:
        return same(static_cast<const double*>(nullptr));
    case MetadataField::kDateTime:
        return same(static_cast<const uint64_t*>(nullptr));
    case MetadataField::kText:
    case MetadataField::kText2:
        return same(static_cast<const std::wstring*>(nullptr));
    case MetadataField::kClosedList:
    case MetadataField::kOpenList:
    case MetadataField::kOpenList2: {
        const auto* x = std::get_if<MetadataValueArray>(&m_payload);
        const auto* y = std::get_if<MetadataValueArray>(&other.m_payload);
        if (!x || !y || m_field->GetLinkedDBID() != other.m_field->GetLinkedDBID()) return false;
        const MetadataValueArray& a = *x;
        const MetadataValueArray& b = *y;
        if (kind == MetadataField::kClosedList) return a.size() == 1 && b.size() == 1 && a[0].ID == b[0].ID;
        if (a.size() != b.size()) return false;
        return std::all_of(a.begin(), a.end(), [&](const CDBLookupListItemRec& item) {
            return std::any_of(b.begin(), b.end(), [&](const CDBLookupListItemRec& x) { return x.ID == item.ID; });
        });
    }
    case MetadataField::kRational: {
        const auto* a = std::get_if<MetadataRational>(&m_payload);
        const auto* b = std::get_if<MetadataRational>(&other.m_payload);
        double x = 0, y = 0;
        return a && b && a->ToDouble(x) && b->ToDouble(y) && x == y;
    }
    default:
        return false;
    }
}
