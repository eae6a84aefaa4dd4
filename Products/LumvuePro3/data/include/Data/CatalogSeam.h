// The data manager's door to the catalog. Until the catalog library's connection lands,
// CNullCatalog stands behind it: creating a catalog answers "an existing catalog was
// found" and every asset request answers "no database".
#pragma once

#include <cstdint>
#include <string>

enum CatalogStatus : int32_t {
    kCatalogNoDatabase = 512,
    kCatalogCreated = 513,
    kCatalogExists = 622,
};

class ICatalog {
public:
    virtual ~ICatalog() = default;
    // CLocalProtocols::CreateCatalog
    virtual int32_t CreateCatalog(const std::wstring& path) = 0;
    // The asset-store requests; each answers a catalog status.
    virtual int32_t GetAssetInfo(int32_t options) = 0;
    virtual int32_t SetAssetInfo(int32_t options) = 0;
    virtual int32_t AddAssets(int32_t options) = 0;
    virtual int32_t DeleteAssets(int32_t options) = 0;
};

class CNullCatalog : public ICatalog {
public:
    int32_t CreateCatalog(const std::wstring&) override { return kCatalogExists; }
    int32_t GetAssetInfo(int32_t) override { return kCatalogNoDatabase; }
    int32_t SetAssetInfo(int32_t) override { return kCatalogNoDatabase; }
    int32_t AddAssets(int32_t) override { return kCatalogNoDatabase; }
    int32_t DeleteAssets(int32_t) override { return kCatalogNoDatabase; }
};

// The metadata handler as the data manager needs it until the field registry lands:
// loaded once, after the catalog is opened.
class CMetadataHandler {
public:
    virtual ~CMetadataHandler() = default;
    bool IsLoaded() const { return m_loadCount > 0; }
    void Load() { ++m_loadCount; }
    int GetLoadCount() const { return m_loadCount; }

private:
    int m_loadCount = 0;
};

class CAssetStore {
public:
    explicit CAssetStore(ICatalog& catalog) : m_catalog(catalog) {}
    int32_t GetAssetInfo(int32_t options) { return m_catalog.GetAssetInfo(options); }

private:
    ICatalog& m_catalog;
};
