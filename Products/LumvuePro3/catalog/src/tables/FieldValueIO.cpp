#include "FieldValueIO.h"

#include <string>

#include "RecordOps.h"
#include "XBase/XBase.h"

namespace fieldvalueio {

int StoreValue(CDBTableBase& t, CDBFieldValueBase& value, CDBIDVector* multiIds, const char* column) {
    auto field = [&]() -> FIELD4* { return t.GetField(column); };
    switch (value.GetType()) {
    case kDBFieldInteger:
        return recordops::SetInt32(t, column, static_cast<CDBFieldValueInteger&>(value).GetValue());
    case kDBFieldID:
        return t.SetInt64Field(column, static_cast<CDBFieldValueID&>(value).GetValue());
    case kDBFieldSingleLookupList:
        return t.SetInt64Field(column, static_cast<CDBFieldValueSingleLookupList&>(value).GetValue());
    case kDBFieldDouble:
        if (!field()) return t.MissingField(column, true);
        return t.MapCodeBaseResult(f4assignDouble(field(), static_cast<CDBFieldValueDouble&>(value).GetValue()));
    case kDBFieldBoolean:
        return t.SetIntField(column, int8_t(static_cast<CDBFieldValueBoolean&>(value).GetValue()));
    case kDBFieldDateTime: {
        auto& v = static_cast<CDBFieldValueDateTime&>(value);
        int result = recordops::SetDateTime(t, column, v.GetValue());
        if (result == CDBS_BAD_DATE) {
            // A time the column cannot hold is stored as no time.
            v.SetValue(CDBTimestamp());
            result = recordops::SetDateTime(t, column, v.GetValue());
        }
        return result;
    }
    case kDBFieldString:
        return t.SetStringField(column, static_cast<CDBFieldValueString&>(value).GetValue().c_str());
    case kDBFieldMemo:
        return t.SetMemoString(column, static_cast<CDBFieldValueMemo&>(value).GetValue().c_str());
    case kDBFieldBinaryMemo: {
        FIELD4* memo = t.GetMemoField(column);
        if (!memo) return t.MissingField(column, true);
        const uint8_t* data = nullptr;
        uint32_t size = 0;
        static_cast<CDBFieldValueBinaryMemo&>(value).GetValue(&data, &size);
        return t.MapCodeBaseResult(f4memoAssignN(memo, reinterpret_cast<const char*>(data), size));
    }
    case kDBFieldRational: {
        auto& v = static_cast<CDBFieldValueRational&>(value);
        if (!field()) return t.MissingField(column, true);
        int result = t.MapCodeBaseResult(f4assignDouble(field(), v.GetValue()));
        const std::string name = column;
        if (result == CDBS_SUCCESS) result = recordops::SetInt32(t, (name + "-N").c_str(), v.GetNumerator());
        if (result == CDBS_SUCCESS) result = recordops::SetInt32(t, (name + "-D").c_str(), v.GetDenominator());
        return result;
    }
    case kDBFieldMultiLookupList:
    case kDBFieldMultiStringList:
        if (multiIds) multiIds->Add(value.GetKey());
        return CDBS_SUCCESS;
    default:
        return CDBS_INVALID_ARGUMENT;
    }
}

int LoadValue(CDBTableBase& t, CDBLookupValueItemTable* lookupValues, int64_t assetId, CDBFieldValueBase& value,
              const CDBFieldSetFieldRec& field) {
    const char* column = field.ColumnName.c_str();
    FIELD4* f = t.GetField(column);
    switch (value.GetType()) {
    case kDBFieldInteger:
        if (!f) return t.MissingField(column, false);
        return static_cast<CDBFieldValueInteger&>(value).SetValue(int32_t(f4long(f))), CDBS_SUCCESS;
    case kDBFieldID:
        return static_cast<CDBFieldValueID&>(value).SetValue(t.GetInt64Field(column)), CDBS_SUCCESS;
    case kDBFieldSingleLookupList:
        return static_cast<CDBFieldValueSingleLookupList&>(value).SetValue(t.GetInt64Field(column)), CDBS_SUCCESS;
    case kDBFieldDouble:
        if (!f) return t.MissingField(column, false);
        return static_cast<CDBFieldValueDouble&>(value).SetValue(f4double(f)), CDBS_SUCCESS;
    case kDBFieldBoolean:
        return static_cast<CDBFieldValueBoolean&>(value).SetValue(uint8_t(t.GetIntField(column))), CDBS_SUCCESS;
    case kDBFieldDateTime: {
        FILETIME when{};
        t.GetDateTimeField(column, &when);
        return static_cast<CDBFieldValueDateTime&>(value).SetValue(CDBTimestamp(when)), CDBS_SUCCESS;
    }
    case kDBFieldString:
        return static_cast<CDBFieldValueString&>(value).SetValue(t.GetStringField(column)), CDBS_SUCCESS;
    case kDBFieldMemo: {
        std::wstring text;
        t.GetMemoString(column, text);
        return static_cast<CDBFieldValueMemo&>(value).SetValue(text), CDBS_SUCCESS;
    }
    case kDBFieldBinaryMemo: {
        FIELD4* memo = t.GetMemoField(column);
        if (!memo) return t.MissingField(column, false);
        return static_cast<CDBFieldValueBinaryMemo&>(value).SetValue(f4memoPtr(memo), f4memoLen(memo)), CDBS_SUCCESS;
    }
    case kDBFieldRational: {
        const std::string name = column;
        FIELD4* n = t.GetField((name + "-N").c_str());
        FIELD4* d = t.GetField((name + "-D").c_str());
        if (!n || !d) return t.MissingField(column, false);
        static_cast<CDBFieldValueRational&>(value).SetStored(int32_t(f4long(n)), int32_t(f4long(d)));
        return CDBS_SUCCESS;
    }
    case kDBFieldMultiLookupList:
    case kDBFieldMultiStringList: {
        if (!lookupValues) return CDBS_INVALID_ARGUMENT;
        CDBIDVector ids;
        int result = lookupValues->GetItemIDs(assetId, field.ID, ids);
        if (result == CDBS_SUCCESS) static_cast<CDBFieldValueMultiListBase&>(value).SetIDs(ids);
        return result;
    }
    default:
        return CDBS_INVALID_ARGUMENT;
    }
}

}  // namespace fieldvalueio
