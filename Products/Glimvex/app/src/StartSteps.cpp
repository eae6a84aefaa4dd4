/*
 * Carries out the viewer's start steps: reading its texts from the resource module, loading the
 * language bundle from the Resources folder beside the program, and preparing the plug-in manager.
 * The texts have to be read first, because LoadStandardPlugIns copies the maker, product and
 * version text from them into the host record.
 */
#include "GlimvexApp/StartSteps.h"

#include "Foundation/ResourceModule.h"
#include "PlugIns/PlugInManager.h"
#include "Win/TextCodec.h"

namespace glimvex {

ViewerTexts LoadViewerTexts(const ResourceModule* module) {
    ViewerTexts texts;
    // Up to 100 characters each, as the start has always kept them.
    auto text = [module](UINT id) { return LoadResourceString(module, id).substr(0, 99); };
    texts.maker = text(40101);
    texts.product = text(104);
    texts.frameCaption = text(103);
    texts.versionText = text(102);
    return texts;
}

BundleResult LoadViewerBundle(const std::filesystem::path& program, void (*log)(const std::wstring& line),
                              std::wstring& error) {
    return LoadResourceBundle(program.parent_path() / "Resources", ReadResourceLanguage(win::Utf8ToWide(program.string())),
                              log, error, kBundleFolder);
}

int LoadStandardPlugIns(CPlugInManager& manager, const ResourceModule* module, const ViewerTexts& texts) {
    PlugInHostInfo host;
    host.instance = module;
    host.maker = texts.maker;
    host.product = texts.product;
    host.versionText = texts.versionText;
    host.flag = 0;
    // The host record must be complete before Init receives it. If Init fails, -1 goes back and no
    // plug-in is loaded.
    if (!manager.Init(host, 1)) return -1;
    manager.SetStartFlag();
    manager.SetLoadFilter(nullptr);
    manager.SetProgressOwner(nullptr);
    manager.SetQuietMode();
    manager.LoadPlugIns(CPlugInManager::kAllKinds);
    // The result of this load is the one returned, kept in a variable so that the progress dialog
    // is closed on success and failure alike.
    const int result = manager.LoadPlugInByName(kStandardPlugIn);
    manager.CloseProgressDialog();
    return result;
}

}  // namespace glimvex
