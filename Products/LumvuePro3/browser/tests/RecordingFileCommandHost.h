// A host for the frame's file commands that records what they ask of the frame, one line per
// call, for the tests of the commands and of the panes that hear them.
#pragma once

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Browser/FileCommandRunner.h"
#include "Data/DirEntry.h"
#include "Data/FileOperation.h"

// Records what the commands ask of the frame, as one line per call.
struct RecordingHost : IFileCommandHost, IFileResultReceiver {
    // The log in call order. Tests match whole lines, so changing the wording of a recorded line
    // breaks the tests that look for it.
    std::vector<std::string> calls;
    // A depth rather than a flag: after two stops and one start it is 1, and operations still
    // count as unwatched.
    int watchersStopped = 0;
    CDirRefTable active, basketSelection;
    bool basketHasList = true;
    // What AskImageBasketDelete hands back, whatever choice it was offered; empty unless a test
    // sets it.
    std::optional<int> basketAnswer;
    int storedBasketChoice = 0;
    bool preserveCatalogInfo = true;
    bool destinationChosen = true;
    // Serves three questions at once: the target of AskDestination, the private folder root and
    // the restore folder.
    DirEntryRefCountPtr destination;
    // Stands in for the file operation itself. The default reports success and leaves status
    // alone; a test replaces it to fail, to set a status or to look at the full request.
    std::function<bool(CFileOperationRequest&, int32_t&)> run = [](CFileOperationRequest&, int32_t&) { return true; };
    // Holds just the operation and flags of the latest run; its other members are not copied, so a
    // test that needs them must read them inside run.
    CFileOperationRequest lastRequest;
    DirEntryRefCountPtr storedFolder, pictures;
    bool fixedFolder = true;
    bool removable = false;

    void Call(const std::string& what) { calls.push_back(what); }
    // Compares the complete line: "post 5" is not found by asking for "post".
    bool Called(const std::string& what) const { return std::find(calls.begin(), calls.end(), what) != calls.end(); }

    // Like StartWatchers, changes the depth as well as the log, because RunFileOperation and
    // ReportFailure read the depth to say whether watching was off at that moment.
    void StopWatchers() override { ++watchersStopped, Call("stop watchers"); }
    void StartWatchers() override { --watchersStopped, Call("start watchers"); }
    void NotifyItemsChanging() override { Call("changing"); }
    // Questions such as this one answer from a field without leaving a line; the two that ask the
    // user, AskImageBasketDelete and AskDestination, are logged.
    CDirRefTable ActiveItems() override { return active; }
    void PaneCommand(ActivePane pane, int command) override {
        Call("pane " + std::to_string(int(pane)) + " " + std::to_string(command));
    }
    void RenameInPlace() override { Call("rename in place"); }
    void DeleteListSelection() override { Call("delete list selection"); }
    void DeleteFromDisk(const CDirRefTable& items) override { Call("delete from disk " + std::to_string(items.GetCount())); }
    void PostCommand(int command) override { Call("post " + std::to_string(command)); }
    void ForgetListSelection() override { Call("forget selection"); }
    // Reads the item's id for the log, so the pointer must be set.
    void SelectAfterListing(const DirEntryRefCountPtr& item) override {
        Call("select " + std::to_string(item->GetUniqueID()));
    }
    // Logs the last path component alone, so the expected text does not depend on where the test
    // keeps its folders: a path ending in "a/Photos" gives "browse Photos".
    void BrowseFolder(const DirEntryRefCountPtr& folder) override { Call("browse " + std::filesystem::path(folder->GetPath()).filename().string()); }
    bool ImageBasketHasList() override { return basketHasList; }
    CDirRefTable ImageBasketSelection() override { return basketSelection; }
    void RemoveImageBasketSelection() override { Call("remove from basket"); }
    int StoredImageBasketDeleteChoice() override { return storedBasketChoice; }
    std::optional<int> AskImageBasketDelete(int choice) override {
        Call("ask basket " + std::to_string(choice));
        return basketAnswer;
    }
    void StoreImageBasketDeleteChoice(int choice) override { Call("store basket " + std::to_string(choice)); }
    bool CopyPreservesCatalogInfo() override { return preserveCatalogInfo; }
    bool AskDestination(CFileOperationRequest& request) override {
        Call("ask destination");
        // The target is filled in only when a destination counts as chosen; otherwise the request
        // goes back untouched together with false.
        if (destinationChosen) request.target = destination;
        return destinationChosen;
    }
    void Repaint() override { Call("repaint"); }
    bool RunFileOperation(CFileOperationRequest& request, int32_t& status) override {
        // Logged before the operation runs, so lines that run itself adds come after this one, and
        // the watcher state is the one at the start.
        Call("run " + std::to_string(request.operation) + (watchersStopped > 0 ? " unwatched" : " watched"));
        const bool done = run(request, status);
        // Copied after run has returned, so changes that run makes to the operation or flags show
        // up here.
        lastRequest.operation = request.operation;
        lastRequest.flags = request.flags;
        return done;
    }
    void ReportFailure(const std::wstring& path) override {
        Call("report " + std::filesystem::path(path).filename().string() + (watchersStopped > 0 ? " unwatched" : " watched"));
    }
    void ShowExtractionFailures(const std::vector<std::wstring>& failures) override {
        Call("extraction failures " + std::to_string(failures.size()));
    }
    void CatalogueNow(const CDirRefTable& items) override { Call("catalogue " + std::to_string(items.GetCount())); }
    void ReleaseArchives(const CDirRefTable& items) override { Call("release " + std::to_string(items.GetCount())); }
    // The host is its own receiver, which puts the results in the same log as the requests and
    // lets a test check the order between them.
    IFileResultReceiver& Receiver() override { return *this; }
    DirEntryRefCountPtr StoredDefaultFolder() override { return storedFolder; }
    void StoreDefaultFolder(const DirEntryRefCountPtr& folder) override {
        Call("store default " + std::filesystem::path(folder->GetPath()).filename().string());
    }
    DirEntryRefCountPtr PicturesFolder() override { return pictures; }
    // Gives the same answer for every folder; the argument is not looked at.
    bool IsUsableFixedFolder(const DirEntryRefCountPtr&) override { return fixedFolder; }
    bool PrivateFoldersAllowed() override { return true; }
    DirEntryRefCountPtr PrivateFolderRoot() override { return destination; }
    bool ConfirmMoveToPrivate() override { return true; }
    bool EnsurePrivateFolderOpen() override { return true; }
    bool OnRemovableMedia(const DirEntryRefCountPtr&) override { return removable; }
    DirEntryRefCountPtr ChooseRestoreFolder(const CDirRefTable&) override { return destination; }

    // Records how many items arrived but not the folder they went to.
    void ItemsAdded(const DirEntryRefCountPtr&, const CDirRefTable& items) override {
        Call("added " + std::to_string(items.GetCount()));
    }
    void ItemsRemoved(const CDirRefTable& items) override { Call("removed " + std::to_string(items.GetCount())); }
    void ForgetCached(const DirEntryRefCountPtr&) override { Call("forget cached"); }
    void ItemsReplaced(const CDirRefTable& items) override { Call("replaced " + std::to_string(items.GetCount())); }
};
