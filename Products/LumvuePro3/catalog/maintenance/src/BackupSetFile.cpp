/*
 * Turns a backup set's record into lines of "key::value" text and reads such lines back into a
 * record. Writing goes from the encoder, which builds the whole text in memory and converts it to
 * UTF-16LE, to one atomic file write. Reading checks the file's kind and size, loads it, tests its
 * ending and then stores line after line in the caller's record. The encoder and ParseSetFileLine
 * must agree on the key names, because a key the parser doesn't know is passed over without an
 * error.
 */
#include "Maintenance/BackupSetFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <climits>

#include "Catalog/records/BackupRecords.h"
#include "Maintenance/BackupHelpers.h"
#include "Win/AtomicFile.h"
#include "Win/ByteCursor.h"
#include "Win/TextCodec.h"
#include "Win/WidePath.h"
#include "Win/WinTime.h"

namespace {

// Decimal in the C locale whatever the user's is: no grouping, a minus sign only.
std::wstring Number(int64_t value) {
    // The longest int64_t text, -9223372036854775808, has 20 characters, so to_chars can't run out
    // of room and its error code needs no check.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return std::wstring(digits, end);
}

const wchar_t* Bool(bool value) { return value ? L"TRUE" : L"FALSE"; }

// Nothing is escaped. A value may hold "::" itself, since the reader cuts at the first one, but a
// line feed in it would end the line for the reader.
void Line(std::wstring& text, std::wstring_view key, std::wstring_view value) {
    text.append(key).append(L"::").append(value).push_back(L'\n');
}

// Leading blanks, a sign, the digits up to the first other character; none gives 0, and a
// number past the range stops at its end.
int64_t ParseNumber(std::wstring_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || (text[i] >= L'\t' && text[i] <= L'\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) negative = text[i++] == L'-';
    uint64_t value = 0;
    // The negative range reaches one further than the positive, so the magnitude may go up to
    // 9223372036854775808 when there is a minus sign.
    const uint64_t limit = negative ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX);
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        const unsigned digit = unsigned(text[i] - L'0');
        // The test comes before the multiplication, so the product can't wrap. With the positive
        // limit, 922337203685477580 followed by 7 gives exactly INT64_MAX, while a following 8
        // stops at the limit. Once there, further digits leave the value at the limit.
        value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
    }
    // Negating in unsigned arithmetic lets the magnitude of INT64_MIN through, which has no
    // positive int64_t to negate.
    return negative ? int64_t(0 - value) : int64_t(value);
}

int32_t ParseInt32(std::wstring_view text) {
    // Read in 64 bits first, so that a number too large for 32 bits is held at the end of the
    // range and not cut to its low bits: "3000000000" gives 2147483647.
    const int64_t value = ParseNumber(text);
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : int32_t(value);
}

}  // namespace

CBackupFolders CurrentBackupFolders() {
    CBackupFolders folders;
    // A folder that can't be found becomes nullopt and not an empty string, because the encoder
    // treats an absent folder differently from key to key.
    auto take = [](BackupSpecialFolder which) -> std::optional<std::wstring> {
        std::wstring path;
        if (!GetSpecialFolderPath(&path, which)) return std::nullopt;
        return path;
    };
    folders.Desktop = take(BackupSpecialFolder::Desktop);
    folders.Documents = take(BackupSpecialFolder::Documents);
    folders.Pictures = take(BackupSpecialFolder::Pictures);
    folders.Videos = take(BackupSpecialFolder::Videos);
    folders.Music = take(BackupSpecialFolder::Music);
    return folders;
}

std::vector<uint8_t> EncodeBackupSetFile(const CBackupInfo& unit, const CBackupFolders& folders) {
    std::wstring text;
    Line(text, L"Name", unit.RootName);
    // A date with its top bit set is written as a negative number. The parser casts back the same
    // way, so all 64 bits survive the round trip.
    Line(text, L"Date", Number(int64_t(FileTimeToU64(unit.Date))));
    Line(text, L"RootID", Number(unit.RootID));
    Line(text, L"UnitID", Number(unit.UnitID));
    Line(text, L"SpanID", Number(unit.SpanID));
    Line(text, L"RootFolderID", Number(unit.Reserved));
    // RootType has no line of its own: the parser fills both Value1 and RootType from this one.
    Line(text, L"RootFlags", Number(unit.Value1));
    Line(text, L"RootFolder", unit.RootFolder);
    Line(text, L"BackupPath", unit.Location);
    Line(text, L"Default", Bool(unit.Default));
    Line(text, L"SerialNumber", Number(unit.Serial));
    // These two lines are written even when the folder is unknown, then with an empty value. The
    // three after them are left out instead, so reading such a file leaves Text2, Text3 or Text4
    // of the record as they were.
    Line(text, L"Desktop", folders.Desktop.value_or(std::wstring()));
    Line(text, L"My Documents", folders.Documents.value_or(std::wstring()));
    if (folders.Pictures) Line(text, L"My Pictures", *folders.Pictures);
    if (folders.Videos) Line(text, L"My Video", *folders.Videos);
    if (folders.Music) Line(text, L"My Music", *folders.Music);
    Line(text, L"Label", unit.Label);
    Line(text, L"Update No", Number(unit.UpdateNumber));
    Line(text, L"Master", Bool(unit.Master));
    return win::WideToUtf16LE(text, true);
}

int WriteBackupSetFile(const CBackupInfo& unit, const std::wstring& path) {
    // The folders are looked up anew for this write; the paths a record got from an earlier read,
    // in Text1 to Text5, don't go into the file.
    return WriteBackupSetFile(unit, path, CurrentBackupFolders());
}

int WriteBackupSetFile(const CBackupInfo& unit, const std::wstring& path, const CBackupFolders& folders) {
    const std::vector<uint8_t> bytes = EncodeBackupSetFile(unit, folders);
    std::error_code error;
    // The view carries its length, so the zero bytes of UTF-16 text don't cut it short. It borrows
    // from bytes, which therefore has to live until the write returns.
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return WriteFileAtomically(win::PathOfWide(path), view, error) ? kSetFileOK : kSetFileNotWritten;
}

// Stores one line in the record and fails only when there is no "::". When a key comes twice the
// later line wins, and that holds between "Master" and "UnitFlags" too, as both set Master.
bool ParseSetFileLine(std::wstring_view line, CBackupInfo& unit) {
    const size_t cut = line.find(L"::");
    if (cut == std::wstring_view::npos) return false;
    // The cut is at the first separator: "Label::a::b" gives the key "Label" and the value "a::b".
    const std::wstring_view key = line.substr(0, cut), value = line.substr(cut + 2);
    if (key == L"Name") unit.RootName = value;
    else if (key == L"Date") unit.Date = U64ToFileTime(uint64_t(ParseNumber(value)));
    else if (key == L"RootID") unit.RootID = ParseNumber(value);
    else if (key == L"UnitID") unit.UnitID = ParseNumber(value);
    else if (key == L"SpanID") unit.SpanID = ParseNumber(value);
    else if (key == L"RootFolderID") unit.Reserved = ParseNumber(value);
    // The set's kind: the unit's flags and its root's type are the same number.
    else if (key == L"RootFlags") unit.Value1 = unit.RootType = ParseInt32(value);
    else if (key == L"SerialNumber") unit.Serial = ParseInt32(value);
    else if (key == L"Update No") unit.UpdateNumber = ParseInt32(value);
    else if (key == L"RootFolder") unit.RootFolder = value;
    else if (key == L"BackupPath") unit.Location = value;
    else if (key == L"Label") unit.Label = value;
    else if (key == L"My Documents") unit.Text1 = value;
    else if (key == L"My Pictures") unit.Text2 = value;
    else if (key == L"My Video") unit.Text3 = value;
    else if (key == L"My Music") unit.Text4 = value;
    else if (key == L"Desktop") unit.Text5 = value;
    else if (key == L"Default") unit.Default = value == L"TRUE";
    else if (key == L"Master") unit.Master = value == L"TRUE";
    // Never written, but older sets carry it.
    else if (key == L"UnitFlags") unit.Master = ParseNumber(value) != 0;
    // Unknown keys end up here as well, so a file with additional keys still loads.
    return true;
}

// The record is filled while the lines are read. After kSetFileBadLine it may hold the values of
// the lines before the bad one, so a caller has to drop it on any result but kSetFileOK.
int ParseBackupSetFile(std::span<const uint8_t> bytes, CBackupInfo& unit) {
    if (bytes.size() > kMaxBackupSetFileBytes) return kSetFileTooLarge;
    if (bytes.size() % 2 || bytes.size() < 4) return kSetFileNotTerminated;
    win::ByteCursor tail(bytes);
    // The last two units must be a line feed and a NUL. This runs before any line is stored, so a
    // file cut off in the middle is refused with the record untouched.
    if (!tail.seek(bytes.size() - 4) || tail.u16() != uint16_t(L'\n') || tail.u16() != 0) return kSetFileNotTerminated;
    // The text runs to the first NUL unit.
    win::ByteCursor cursor(bytes);
    std::u16string units;
    units.reserve(bytes.size() / 2);
    // The condition first asks whether a unit was left and then whether it is other than NUL.
    // Whatever follows the first NUL is ignored.
    for (std::optional<uint16_t> unitValue; (unitValue = cursor.u16()) && *unitValue != 0;) units.push_back(char16_t(*unitValue));
    const std::wstring text = win::Utf16ToWide(units);
    bool any = false;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find(L'\n', start);
        // A last line without a line feed arises when a NUL stands inside the file before its end;
        // it is parsed like the others.
        if (end == std::wstring::npos) end = text.size();
        // Runs of line feeds part lines as one does.
        if (end > start) {
            any = true;
            if (!ParseSetFileLine(std::wstring_view(text).substr(start, end - start), unit)) return kSetFileBadLine;
        }
        start = end + 1;
    }
    // A file of nothing but line feeds passes the ending test yet says nothing about a set, so it
    // counts as bad.
    return any ? kSetFileOK : kSetFileBadLine;
}

int ReadBackupSetFile(const std::wstring& path, CBackupInfo& unit) {
    // Without blocking: a pipe in the file's place would hold the open until someone writes.
    const int fd = ::open(win::PathOfWide(path).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return kSetFileUnreadable;
    struct stat st {};
    // The result stands for a failed fstat and for anything that isn't a regular file; the
    // branches below replace it, and all of them meet at the one close.
    int result = kSetFileUnreadable;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        // Tested before the buffer is made, so an oversized file costs no memory.
        if (uint64_t(st.st_size) > kMaxBackupSetFileBytes) {
            result = kSetFileTooLarge;
        } else {
            // One byte more than the size tells a file that grew meanwhile.
            std::vector<uint8_t> bytes(size_t(st.st_size) + 1);
            size_t got = 0;
            // A read may return less than asked for, so it is repeated until the end of the file
            // or a full buffer.
            for (ssize_t n; got < bytes.size() && (n = ::read(fd, bytes.data() + got, bytes.size() - got)) != 0;) {
                if (n < 0) {
                    if (errno == EINTR) continue;
                    // No real count can be SIZE_MAX, since the count is bounded by the buffer, so
                    // it can stand for a read error.
                    got = SIZE_MAX;
                    break;
                }
                got += size_t(n);
            }
            // The error mark has to be tested first: it is also larger than the size limit and
            // would otherwise be reported as a file too large.
            if (got == SIZE_MAX) result = kSetFileUnreadable;
            else if (got > kMaxBackupSetFileBytes) result = kSetFileTooLarge;
            else result = ParseBackupSetFile(std::span(bytes.data(), got), unit);
        }
    }
    ::close(fd);
    return result;
}
