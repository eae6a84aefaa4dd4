/*
 * Answers which volume a path lies on from a fixed list, and turns a volume into the root record
 * stored for it, with separate forms for network and local volumes.
 */
#include "Catalog/tables/VolumeQuery.h"

#include <cwchar>

bool CFixedVolumeQuery::FindVolume(const std::wstring& path, VolumeInfo& out) const {
    const VolumeInfo* best = nullptr;
    for (const VolumeInfo& v : m_volumes) {
        bool holds = v.root == L"/" || path == v.root ||
                     (path.rfind(v.root, 0) == 0 && path.size() > v.root.size() && path[v.root.size()] == L'/');
        // The longest matching root wins: with "/" and "/mnt/a", the path "/mnt/a/x" gets
        // "/mnt/a", while "/mnt/ab" falls back to "/".
        if (holds && (!best || v.root.size() > best->root.size())) best = &v;
    }
    if (best) out = *best;
    return best != nullptr;
}

std::vector<VolumeInfo> CFixedVolumeQuery::Volumes() const {
    std::vector<VolumeInfo> out;
    for (const VolumeInfo& v : m_volumes)
        if (!IsNetworkFileSystem(v.fileSystem)) out.push_back(v);
    return out;
}

CDBFolderRootRec RootForVolume(const VolumeInfo& volume) {
    CDBFolderRootRec rec;
    rec.VolumeLabel = volume.label;
    rec.FileSystemType = volume.fileSystem;
    if (IsNetworkFileSystem(volume.fileSystem)) {
        // "host:/export" and "//host/share" both become "\\host\export".
        std::wstring source = volume.device;
        // "host:/export" loses its colon and becomes "host/export"; "host:export" gains a slash to
        // give the same. Trailing slashes go before the rest are turned into backslashes.
        if (source.rfind(L"//", 0) == 0) source = source.substr(2);
        else if (size_t colon = source.find(L':'); colon != std::wstring::npos)
            source = source.substr(0, colon) + (source.compare(colon + 1, 1, L"/") == 0 ? L"" : L"/") +
                     source.substr(colon + 1);
        while (!source.empty() && source.back() == L'/') source.pop_back();
        for (wchar_t& ch : source)
            if (ch == L'/') ch = L'\\';
        rec.Name = rec.SysPath = L"\\\\" + source;
        rec.RootType = L"Remote";
        return rec;
    }
    wchar_t serial[16];
    // Eight padded hex digits: serial 0x1A2B becomes "00001A2B".
    std::swprintf(serial, 16, L"%08X", unsigned(volume.serial));
    rec.Name = rec.SysPath = volume.root;
    rec.DiscID = serial;
    rec.RootType = volume.cdrom ? L"CD/DVD" : volume.removable ? L"Removable" : L"Local";
    return rec;
}
